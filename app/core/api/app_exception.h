#pragma once

#include <QString>

#include <exception>
#include <string>

// A failure that carries the one Korean sentence the user sees.
class AppException : public std::exception {
public:
    explicit AppException(QString message);
    // A failure after which the server's side is not known: the request had left and no readable
    // answer came back, so a write may have been booked. A screen then reads the server's state again
    // rather than leave a balance on screen that may be wrong.
    static AppException withUnknownOutcome(QString message);

    const QString& message() const { return m_message; }
    bool outcomeUnknown() const { return m_outcomeUnknown; }
    // "Exception: " + message, the text form that screens strip again with displayMessage().
    QString toString() const;
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    QString m_message;
    bool m_outcomeUnknown = false;
    std::string m_what;
};

// The text a screen shows for a failure: the text form with its first "Exception: " removed.
QString displayMessage(const AppException& error);
