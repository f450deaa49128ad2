#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

// The back office's settings, from its command line and environment (see backoffice/README.md).
struct BackofficeOptions {
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 18080;
    QString dataDir; // empty: the per-user data location
    QString seed;    // "demo", "huge" (the demo and one huge member) or empty
    QString latestVersion;
    QString downloadUrl;
    QString tlsCertFile;
    QString tlsKeyFile;
    QString signingKeyFile; // empty: signing.key in the data folder, created on first start
    QString demoPassword;
    bool demoPasswordIsDefault = true;
    int pbkdf2Iterations = 0;
    int tokenLifetimeMinutes = 12 * 60;
    int stampsPerCoupon = 10;
    int couponValidDays = 30;
    int idleTimeoutSeconds = 10;
    int maxConnections = 256;
    int maxConcurrentSignIns = 8;
};

struct ParsedOptions {
    std::optional<BackofficeOptions> options; // absent after --help, --version or an error
    QString message;                          // help or version text, or the error
    bool isError = false;
};

ParsedOptions parseBackofficeOptions(const QStringList& arguments, const QProcessEnvironment& environment);
