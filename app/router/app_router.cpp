#include "app/router/app_router.h"

#include "app/platform/diagnostics.h"
#include "app/screens/home_screen.h"
#include "app/screens/login_screen.h"

#include <QWidget>

namespace {
const QString kHome = QStringLiteral("/");
const QString kLogin = QStringLiteral("/login");
} // namespace

AppRouter::AppRouter(QHash<QString, Builder> routes, Redirect redirect, QObject* parent)
    : QObject(parent)
    , m_routes(std::move(routes))
    , m_redirect(std::move(redirect))
    , m_location(resolve(kHome)) {}

QString AppRouter::resolve(QString location) const {
    // An empty redirect skips the loop. When signed out, "/" becomes "/login" on the first pass
    // and the second pass returns it.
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
        // An unregistered location yields a blank widget, so callers never get null from this
        // branch.
        return new QWidget;
    }
    return (*it)();
}

std::optional<QString> authRedirect(AuthStatus status, const QString& location) {
    if (status == AuthStatus::unknown) {
        return std::nullopt;
    }
    if (status != AuthStatus::authenticated && location != kLogin) {
        return kLogin;
    }
    if (status == AuthStatus::authenticated && location == kLogin) {
        return kHome;
    }
    return std::nullopt;
}

AppRouter* createAppRouter(AuthStatus status, ProviderContainer& container, QObject* parent) {
    QHash<QString, AppRouter::Builder> routes;
    routes.insert(kHome, [&container] { return static_cast<QWidget*>(new HomeScreen(container)); });
    routes.insert(kLogin, [&container] { return static_cast<QWidget*>(new LoginScreen(container)); });
    return new AppRouter(
        std::move(routes), [status](const QString& location) { return authRedirect(status, location); },
        parent);
}
