#pragma once

#include <QString>

#include <exception>
#include <string>

// A failure that carries the one Korean sentence the user sees.
class AppException : public std::exception {
public:
    explicit AppException(QString message);

    const QString& message() const { return m_message; }
    // "Exception: " + message, the text form that screens strip again with displayMessage().
    QString toString() const;
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    QString m_message;
    std::string m_what;
};

// The text a screen shows for a failure: the text form with its first "Exception: " removed.
QString displayMessage(const AppException& error);
