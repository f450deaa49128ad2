#include "app/ui/router/app_router.h"

#include "app/core/support_log/diagnostics.h"

#include <QWidget>

AppRouter::AppRouter(Routes routes, Redirect redirect, QObject* parent)
    : QObject(parent)
    , m_routes(std::move(routes))
    , m_redirect(std::move(redirect))
    , m_location(resolve(homePath)) {}

QString AppRouter::resolve(QString location) const {
    for (int hops = 0; hops < kRedirectLimit && m_redirect; ++hops) {
        const auto next = m_redirect(location);
        if (!next || *next == location) {
            return location;
        }
        location = *next;
    }
    if (m_redirect && m_redirect(location)) {
        logLine(QStringLiteral("AppRouter redirect limit reached at ") + location);
    }
    return location;
}

void AppRouter::go(const QString& location) {
    const QString resolved = resolve(location);
    m_location = resolved;
    emit locationChanged(m_location);
}

QWidget* AppRouter::buildScreen() const {
    const auto it = m_routes.constFind(m_location);
    if (it == m_routes.constEnd()) {
        return new QWidget;
    }
    return (*it)();
}

std::optional<QString> authRedirect(AuthStatus status, const QString& location) {
    if (status == AuthStatus::unknown) {
        return std::nullopt;
    }
    if (status != AuthStatus::authenticated && location != AppRouter::loginPath) {
        return AppRouter::loginPath;
    }
    if (status == AuthStatus::authenticated && location == AppRouter::loginPath) {
        return AppRouter::homePath;
    }
    return std::nullopt;
}

AppRouter* createAppRouter(AuthStatus status, AppRouter::Routes routes, QObject* parent) {
    return new AppRouter(
        std::move(routes), [status](const QString& location) { return authRedirect(status, location); },
        parent);
}
