// stampdesk-backoffice: the local development back office. Reads its settings, opens the database and the
// signing key, adds the demo data when asked, and serves the API until SIGINT or SIGTERM.

#include "backoffice/backoffice_api.h"
#include "backoffice/backoffice_options.h"
#include "backoffice/backoffice_server.h"
#include "backoffice/backoffice_store.h"
#include "backoffice/console_output.h"
#include "backoffice/demo_seed.h"
#include "backoffice/password_hasher.h"
#include "backoffice/session_tokens.h"
#include "backoffice/shutdown_signals.h"
#include "backoffice/signing_key.h"
#include "backoffice/stamp_ledger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslKey>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <exception>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

// Status 1 is for what failed while starting, such as the folder, key, TLS files, database or
// port; 2 is for settings the user has to change.
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

// Accepts an IP literal, or the word localhost in any letter case, which becomes 127.0.0.1. Names
// are not looked up: any other host name gives nullopt, and run ends with the usage status.
std::optional<QHostAddress> hostAddress(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return QHostAddress(QHostAddress::LocalHost);
    QHostAddress address;
    if (!address.setAddress(host))
        return std::nullopt;
    return address;
}

bool prepareDataDir(const QString& path, QString* error) {
    QDir dir(path);
    if (dir.exists())
        return true;
    if (!dir.mkpath(QStringLiteral("."))) {
        *error = QStringLiteral("cannot create the data folder %1").arg(path);
        return false;
    }
    // Members' phone numbers live here. A folder given that already exists keeps its mode.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

// The connections the server may hold open: each takes a file descriptor, and one accept that fails for want
// of them stops the listening socket for good. Room is left for the database, the key and the rest.
int connectionLimit(int wanted) {
#ifdef Q_OS_UNIX
    constexpr rlim_t otherDescriptors = 64;
    rlimit limit{};
    // If the soft limit is infinite or cannot be read, the wanted number stands. With a limit of
    // 256, up to 192 connections pass unchanged; 500 wanted are cut to 256 - 64 = 192.
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        rlim_t(wanted) + otherDescriptors > limit.rlim_cur) {
        // POSIX makes rlim_t unsigned, so a limit below 64 would wrap round to a huge number in
        // the subtraction. Raising the limit to at least 66 first keeps the result at 2 or more: a
        // limit of 50 gives 66 - 64 = 2.
        const int fitting = int(std::max<rlim_t>(limit.rlim_cur, otherDescriptors + 2) - otherDescriptors);
        ConsoleOutput::error(
            QStringLiteral("warning: --max-connections lowered to %1 by the open file limit (%2)")
                .arg(fitting)
                .arg(qulonglong(limit.rlim_cur)));
        return fitting;
    }
#endif
    return wanted;
}

// Reads both PEM files whole and returns nullopt with a text in error if either cannot be opened
// or parsed. The certificate file may hold a chain; TLS sends the server's own certificate first,
// so it has to come first in the file.
std::optional<QSslConfiguration> loadTls(const BackofficeOptions& options, QString* error) {
    QFile certFile(options.tlsCertFile);
    QFile keyFile(options.tlsKeyFile);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the TLS certificate or key");
        return std::nullopt;
    }
    const QList<QSslCertificate> chain = QSslCertificate::fromData(certFile.readAll(), QSsl::Pem);
    const QByteArray keyPem = keyFile.readAll();
    // QSslKey has to be told the algorithm and is null when the PEM does not fit it, so RSA is
    // tried first and EC second.
    QSslKey key(keyPem, QSsl::Rsa, QSsl::Pem);
    if (key.isNull())
        key = QSslKey(keyPem, QSsl::Ec, QSsl::Pem);
    if (chain.isEmpty() || key.isNull()) {
        *error = QStringLiteral("the TLS certificate or key is not a PEM certificate and an RSA or EC key");
        return std::nullopt;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(chain);
    configuration.setPrivateKey(key);
    // Concerns the other end of the connection: clients are not asked for a certificate of their
    // own.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

int run(const BackofficeOptions& options) {
    const auto address = hostAddress(options.host);
    if (!address) {
        ConsoleOutput::error(QStringLiteral("--host must be an IP address or localhost"));
        return exitUsage;
    }
    const bool loopback = address->isLoopback();
    if (!loopback && !options.seed.isEmpty() && options.demoPasswordIsDefault) {
        ConsoleOutput::error(
            QStringLiteral("refusing to serve the demo account with its default password on the "
                           "non-loopback address %1: set STAMPDESK_BACKOFFICE_DEMO_PASSWORD")
                .arg(options.host));
        return exitUsage;
    }

    QString error;
    const QString dataDir = options.dataDir.isEmpty()
                                ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                : options.dataDir;
    if (!prepareDataDir(dataDir, &error)) {
        ConsoleOutput::error(error);
        return exitFailure;
    }
    const SigningKey signingKey =
        options.signingKeyFile.isEmpty()
            ? loadOrCreateSigningKey(QDir(dataDir).filePath(QStringLiteral("signing.key")), true)
            : loadOrCreateSigningKey(options.signingKeyFile, false);
    if (!signingKey.error.isEmpty()) {
        ConsoleOutput::error(signingKey.error);
        return exitFailure;
    }
    std::optional<QSslConfiguration> tls;
    if (!options.tlsCertFile.isEmpty()) {
        tls = loadTls(options, &error);
        if (!tls) {
            ConsoleOutput::error(error);
            return exitFailure;
        }
    }

    BackofficeStore store;
    if (!store.open(QDir(dataDir).filePath(QStringLiteral("backoffice.sqlite3")), &error)) {
        ConsoleOutput::error(QStringLiteral("cannot open the database: %1").arg(error));
        return exitFailure;
    }
    const PasswordHasher hasher(options.pbkdf2Iterations);
    StampLedger ledger(store, LedgerSettings{options.stampsPerCoupon, options.couponValidDays});
    if (options.seed == QLatin1String("demo") || options.seed == QLatin1String("huge")) {
        DemoSeed seed(store, ledger, hasher);
        seed.run(options.demoPassword, QDateTime::currentDateTimeUtc());
        if (options.seed == QLatin1String("huge"))
            seed.addHugeMember(QDateTime::currentDateTimeUtc());
        ConsoleOutput::line(QStringLiteral("demo data ready: account \"%1\" of shop %2 %3")
                                .arg(DemoSeed::userId, DemoSeed::shopCd, DemoSeed::shopNm));
    }
    if (!loopback && DemoSeed::defaultPasswordInUse(store)) {
        ConsoleOutput::error(
            QStringLiteral("refusing to listen on the non-loopback address %1 while the demo "
                           "account has its default password: run once with --seed demo and "
                           "STAMPDESK_BACKOFFICE_DEMO_PASSWORD set")
                .arg(options.host));
        return exitUsage;
    }
    if (!loopback && !tls)
        ConsoleOutput::error(
            QStringLiteral("warning: plain HTTP on a non-loopback address; pass --tls-cert and "
                           "--tls-key"));

    const SessionTokens tokens(signingKey.key, std::chrono::minutes(options.tokenLifetimeMinutes));
    BackofficeApi api(
        store, ledger, tokens, hasher,
        VersionSettings{QStringLiteral("windows_agent"), options.latestVersion, options.downloadUrl});
    BackofficeServer server(
        api, ServerSettings{.requests = {},
                            .connections = {.maxConnections = connectionLimit(options.maxConnections),
                                            .idleTimeout = std::chrono::seconds(options.idleTimeoutSeconds)},
                            .maxConcurrentSignIns = options.maxConcurrentSignIns});
    const quint16 port = server.listen(*address, options.port, tls, &error);
    if (port == 0) {
        ConsoleOutput::error(
            QStringLiteral("cannot listen on %1:%2: %3").arg(options.host).arg(options.port).arg(error));
        return exitFailure;
    }
    QUrl url;
    url.setScheme(tls ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(address->toString());
    url.setPort(port);
    // Before the listening line: whoever waits for it may stop the server at once, and a SIGTERM
    // before the handler would end the process without its orderly stop.
    ShutdownSignals shutdown;
    QObject::connect(&shutdown, &ShutdownSignals::requested, qApp, &QCoreApplication::quit);
    ConsoleOutput::line(QStringLiteral("stampdesk-backoffice listening on %1").arg(url.toString()));

    const int status = QCoreApplication::exec();
    ConsoleOutput::line(QStringLiteral("stampdesk-backoffice stopped"));
    return status;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The default data folder in run comes from AppDataLocation, whose path contains this name. It
    // must be set before run, and changing it would make the program look for its database and key
    // in another folder.
    QCoreApplication::setApplicationName(QStringLiteral("stampdesk-backoffice"));
    QCoreApplication::setApplicationVersion(QStringLiteral(STAMPDESK_BACKOFFICE_VERSION));

    const ParsedOptions parsed =
        parseBackofficeOptions(app.arguments(), QProcessEnvironment::systemEnvironment());
    // Having no options means there is nothing to serve: either the arguments were wrong, which
    // ends with status 2, or the message itself is the result and the program ends with 0.
    if (!parsed.options) {
        if (parsed.isError) {
            ConsoleOutput::error(parsed.message + QStringLiteral("\n(see --help)"));
            return exitUsage;
        }
        ConsoleOutput::line(parsed.message.trimmed());
        return 0;
    }
    // An exception that escapes run becomes one error text and status 1 instead of ending the
    // process through std::terminate.
    try {
        return run(*parsed.options);
    } catch (const std::exception& e) {
        ConsoleOutput::error(
            QStringLiteral("stampdesk-backoffice failed: %1").arg(QString::fromUtf8(e.what())));
        return exitFailure;
    }
}
