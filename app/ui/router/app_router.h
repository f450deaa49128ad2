#pragma once

#include "app/core/model/auth_state.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// Path routes with builders and one redirect rule. Each entry of a route builds its screen
// anew, so no screen state survives a move between routes.
class AppRouter : public QObject {
    Q_OBJECT

public:
    using Builder = std::function<QWidget*()>;
    using Routes = QHash<QString, Builder>;
    using Redirect = std::function<std::optional<QString>(const QString& location)>;

    static constexpr int kRedirectLimit = 5;
    static inline const QString homePath = QStringLiteral("/");
    static inline const QString loginPath = QStringLiteral("/login");

    AppRouter(Routes routes, Redirect redirect, QObject* parent = nullptr);

    QString location() const { return m_location; }
    void go(const QString& location);
    // A new screen for the current location; the caller owns it.
    QWidget* buildScreen() const;

signals:
    void locationChanged(const QString& location);

private:
    QString resolve(QString location) const;

    Routes m_routes;
    Redirect m_redirect;
    QString m_location;
};

// Where the session status sends a request for `location`, or nothing to stay.
std::optional<QString> authRedirect(AuthStatus status, const QString& location);

// The program's router over `routes` ("/" the home shell, "/login" the login screen, as the root builds
// them), with the sign-in redirect bound to `status`.
AppRouter* createAppRouter(AuthStatus status, AppRouter::Routes routes, QObject* parent);
