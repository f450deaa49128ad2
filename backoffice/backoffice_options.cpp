#include "backoffice/backoffice_options.h"

#include "backoffice/demo_seed.h"
#include "backoffice/password_hasher.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QUrl>

namespace {

// Consulted only when --demo-password is not given.
const QString demoPasswordVariable = QStringLiteral("STAMPDESK_BACKOFFICE_DEMO_PASSWORD");

// The last field marks an error; the help and version results pass false there.
ParsedOptions failure(const QString& message) {
    return ParsedOptions{std::nullopt, message, true};
}

// A whole number within [minimum, maximum], or nothing.
std::optional<int> number(const QString& text, int minimum, int maximum) {
    // toInt accepts only a complete number that fits an int, so "12x" and an empty text fail.
    // "70000" with a maximum of 65535 converts but fails the range test.
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

} // namespace

ParsedOptions parseBackofficeOptions(const QStringList& arguments, const QProcessEnvironment& environment) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Local development back office of stampdesk: members, stamps and coupons over the "
                       "counter program's API, with SQLite storage."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption host(QStringLiteral("host"),
                                  QStringLiteral("Address to listen on (default 127.0.0.1)."),
                                  QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port; 0 picks a free one (default 18080)."),
                                  QStringLiteral("port"), QStringLiteral("18080"));
    const QCommandLineOption data(
        QStringLiteral("data"),
        QStringLiteral("Data folder with the database and the signing key (default: the "
                       "per-user data location)."),
        QStringLiteral("dir"));
    const QCommandLineOption seed(
        QStringLiteral("seed"),
        QStringLiteral("Add the demo shop, account and members (\"demo\"), and with \"huge\" one more member "
                       "with 20,000 stamp rows and 3,000 coupons; safe to repeat."),
        QStringLiteral("name"));
    const QCommandLineOption latest(
        QStringLiteral("latest-version"),
        QStringLiteral("Latest agent version the version call answers (default %1).")
            .arg(QStringLiteral(STAMPDESK_BACKOFFICE_DEFAULT_LATEST_VERSION)),
        QStringLiteral("x.y.z"), QStringLiteral(STAMPDESK_BACKOFFICE_DEFAULT_LATEST_VERSION));
    const QCommandLineOption download(
        QStringLiteral("download-url"), QStringLiteral("Download address the version call answers."),
        QStringLiteral("url"), QStringLiteral("https://downloads.example.com/stampdesk/stampdesk-setup.exe"));
    const QCommandLineOption tlsCert(QStringLiteral("tls-cert"),
                                     QStringLiteral("PEM certificate (chain): serve HTTPS; needs --tls-key."),
                                     QStringLiteral("file"));
    const QCommandLineOption tlsKey(QStringLiteral("tls-key"),
                                    QStringLiteral("PEM private key of --tls-cert."), QStringLiteral("file"));
    const QCommandLineOption signingKey(
        QStringLiteral("signing-key-file"),
        QStringLiteral("Token signing key file (mode 0600, at least 32 bytes); "
                       "default signing.key in the data folder, created on first "
                       "start."),
        QStringLiteral("file"));
    const QCommandLineOption demoPassword(QStringLiteral("demo-password"),
                                          QStringLiteral("Password the demo account gets from --seed demo "
                                                         "(default \"%1\", or $%2).")
                                              .arg(DemoSeed::defaultPassword, demoPasswordVariable),
                                          QStringLiteral("password"));
    const QCommandLineOption iterations(
        QStringLiteral("pbkdf2-iterations"),
        QStringLiteral("PBKDF2 iterations for newly stored passwords (default %1, "
                       "at least %2).")
            .arg(PasswordHasher::defaultIterations)
            .arg(PasswordHasher::minimumIterations),
        QStringLiteral("n"), QString::number(PasswordHasher::defaultIterations));
    const QCommandLineOption lifetime(QStringLiteral("token-lifetime-minutes"),
                                      QStringLiteral("How long a sign-in token is valid (default 720)."),
                                      QStringLiteral("minutes"), QStringLiteral("720"));
    const QCommandLineOption perCoupon(QStringLiteral("stamps-per-coupon"),
                                       QStringLiteral("Usable stamps that become one coupon (default 10)."),
                                       QStringLiteral("n"), QStringLiteral("10"));
    const QCommandLineOption validDays(QStringLiteral("coupon-valid-days"),
                                       QStringLiteral("Days a new coupon stays usable (default 30)."),
                                       QStringLiteral("days"), QStringLiteral("30"));
    const QCommandLineOption idleTimeout(
        QStringLiteral("idle-timeout-seconds"),
        QStringLiteral("Seconds a connection has to send a complete request, from when it opens and again "
                       "after each answer; then it is closed (default 10)."),
        QStringLiteral("seconds"), QStringLiteral("10"));
    const QCommandLineOption maxConnections(
        QStringLiteral("max-connections"),
        QStringLiteral("Open connections at most; past it, the one waiting longest for a request is closed "
                       "(default 256, lowered to fit the open file limit)."),
        QStringLiteral("n"), QStringLiteral("256"));
    const QCommandLineOption maxSignIns(
        QStringLiteral("max-concurrent-sign-ins"),
        QStringLiteral(
            "Sign-ins whose passwords are checked at once, on worker threads; one more is answered "
            "429 (default 8)."),
        QStringLiteral("n"), QStringLiteral("8"));
    parser.addOptions({host, port, data, seed, latest, download, tlsCert, tlsKey, signingKey, demoPassword,
                       iterations, lifetime, perCoupon, validDays, idleTimeout, maxConnections, maxSignIns});

    if (!parser.parse(arguments))
        return failure(parser.errorText());
    if (parser.isSet(help))
        return ParsedOptions{std::nullopt, parser.helpText(), false};
    if (parser.isSet(version))
        return ParsedOptions{std::nullopt,
                             QCoreApplication::applicationName() + QLatin1Char(' ') +
                                 QCoreApplication::applicationVersion(),
                             false};
    if (!parser.positionalArguments().isEmpty())
        return failure(
            QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().constFirst()));

    BackofficeOptions options;
    options.host = parser.value(host);
    const auto portNumber = number(parser.value(port), 0, 65535);
    if (!portNumber)
        return failure(QStringLiteral("--port must be a number from 0 to 65535"));
    options.port = static_cast<quint16>(*portNumber);
    options.dataDir = parser.value(data);
    options.seed = parser.value(seed);
    if (!options.seed.isEmpty() && options.seed != QLatin1String("demo") &&
        options.seed != QLatin1String("huge"))
        return failure(QStringLiteral("--seed knows only \"demo\" and \"huge\""));
    options.latestVersion = parser.value(latest);
    options.downloadUrl = parser.value(download);
    if (!QUrl(options.downloadUrl, QUrl::StrictMode).isValid())
        return failure(QStringLiteral("--download-url is not a valid address"));
    options.tlsCertFile = parser.value(tlsCert);
    options.tlsKeyFile = parser.value(tlsKey);
    if (options.tlsCertFile.isEmpty() != options.tlsKeyFile.isEmpty())
        return failure(QStringLiteral("--tls-cert and --tls-key go together"));
    options.signingKeyFile = parser.value(signingKey);

    if (parser.isSet(demoPassword))
        options.demoPassword = parser.value(demoPassword);
    else
        options.demoPassword = environment.value(demoPasswordVariable);
    if (options.demoPassword.isEmpty())
        options.demoPassword = DemoSeed::defaultPassword;
    options.demoPasswordIsDefault = options.demoPassword == DemoSeed::defaultPassword;

    const auto iterationCount =
        number(parser.value(iterations), PasswordHasher::minimumIterations, 10'000'000);
    if (!iterationCount)
        return failure(QStringLiteral("--pbkdf2-iterations must be a number from %1 to 10000000")
                           .arg(PasswordHasher::minimumIterations));
    options.pbkdf2Iterations = *iterationCount;
    const auto lifetimeMinutes = number(parser.value(lifetime), 1, 7 * 24 * 60);
    if (!lifetimeMinutes)
        return failure(QStringLiteral("--token-lifetime-minutes must be a number from 1 to 10080"));
    options.tokenLifetimeMinutes = *lifetimeMinutes;
    const auto stamps = number(parser.value(perCoupon), 1, 1000);
    if (!stamps)
        return failure(QStringLiteral("--stamps-per-coupon must be a number from 1 to 1000"));
    options.stampsPerCoupon = *stamps;
    const auto days = number(parser.value(validDays), 1, 3650);
    if (!days)
        return failure(QStringLiteral("--coupon-valid-days must be a number from 1 to 3650"));
    options.couponValidDays = *days;
    const auto idleSeconds = number(parser.value(idleTimeout), 1, 3600);
    if (!idleSeconds)
        return failure(QStringLiteral("--idle-timeout-seconds must be a number from 1 to 3600"));
    options.idleTimeoutSeconds = *idleSeconds;
    const auto connections = number(parser.value(maxConnections), 2, 100000);
    if (!connections)
        return failure(QStringLiteral("--max-connections must be a number from 2 to 100000"));
    options.maxConnections = *connections;
    const auto signIns = number(parser.value(maxSignIns), 1, 1000);
    if (!signIns)
        return failure(QStringLiteral("--max-concurrent-sign-ins must be a number from 1 to 1000"));
    options.maxConcurrentSignIns = *signIns;
    return ParsedOptions{options, {}, false};
}
