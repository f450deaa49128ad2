#include "app/core/api/app_exception.h"

AppException::AppException(QString message)
    : m_message(std::move(message))
    , m_what(toString().toStdString()) {}

AppException AppException::withUnknownOutcome(QString message) {
    AppException error(std::move(message));
    error.m_outcomeUnknown = true;
    return error;
}

QString AppException::toString() const {
    return QStringLiteral("Exception: ") + m_message;
}

QString displayMessage(const AppException& error) {
    QString text = error.toString();
    const QString prefix = QStringLiteral("Exception: ");
    const qsizetype at = text.indexOf(prefix);
    if (at >= 0) {
        text.remove(at, prefix.size());
    }
    return text;
}
