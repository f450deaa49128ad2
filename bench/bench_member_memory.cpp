// Memory at the counter: the peak resident size of the program after signing in and opening the
// demo's long member (010-7777-5678: 2,000 stamp rows, 300 coupons, both tabs painted), against a
// bare Qt Widgets window of the same size with one Korean label. Each is measured in a process of
// its own, started by this one, on the same platform; both figures and their ratio print from one
// run. Asserts nothing.
//
//     build/test/bench/bench_member_memory
//
// Figures worth comparing come from an optimised build without sanitizers, for example:
//     cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//     cmake --build build/bench --target bench_member_memory stampdesk-backoffice
//     QT_QPA_PLATFORM=offscreen build/bench/bench/bench_member_memory

#include "app/ui/screens/home_screen.h"
#include "app/ui/screens/login_screen.h"
#include "app/ui/screens/member_search_screen.h"
#include "app/ui/stampdesk_app.h"
#include "support/backoffice_process.h"
#include "support/desk_steps.h"
#include "support/startup_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdio>
#include <functional>
#include <optional>

namespace {

using DeskSteps::waitUntil;

// Lets every pending layout and paint happen.
void settle() {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 300) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// The peak resident set size of this process so far, in KiB (Linux). Read with plain byte functions:
// a regular expression here would load and compile the expression engine in the measured process,
// which the program itself never does.
long peakResidentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' '); // "VmHWM:", "49216", "kB"
        if (fields.value(0) == "VmHWM:") {
            bool ok = false;
            const long kib = fields.value(1).toLong(&ok);
            return ok ? kib : -1;
        }
    }
    return -1;
}

// The peak so far at a named point of the program's run.
void stage(const char* name) {
    settle();
    std::printf("stage %ld %s\n", peakResidentKiB(), name);
}

int report(const QSize& size) {
    std::printf("peak-rss-kib %ld window %dx%d\n", peakResidentKiB(), size.width(), size.height());
    return 0;
}

int runBare(const QSize& size) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("회원 스탬프 & 쿠폰"), &window), 0, Qt::AlignCenter);
    window.resize(size);
    window.show();
    if (!waitUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); })) {
        return 1;
    }
    settle();
    return report(window.size());
}

int runProgram(const QUrl& backoffice) {
    initStampdeskResources();
    StartupFixture startup(backoffice);
    startup.clock->setNow(QDateTime::currentDateTimeUtc());
    startup.dependencies.httpConfig.connectTimeout = std::chrono::milliseconds(10000);
    startup.dependencies.httpConfig.receiveTimeout = std::chrono::milliseconds(10000);
    startup.run();
    auto* root = startup.find<StampdeskApp>("stampdeskApp");
    if (!root || !waitUntil([&] { return qobject_cast<LoginScreen*>(root->currentScreen()) != nullptr; })) {
        std::fprintf(stderr, "no login screen\n");
        return 1;
    }
    stage("login screen shown");
    HomeScreen* home = DeskSteps::signInAsDemo(*root);
    if (!home) {
        std::fprintf(stderr, "sign-in failed\n");
        return 1;
    }
    stage("signed in, home shell");
    MemberSearchScreen* screen = DeskSteps::openMemberSearch(*home);
    if (!DeskSteps::searchFor(*screen, QStringLiteral("5678"))) {
        std::fprintf(stderr, "no rows\n");
        return 1;
    }
    stage("search rows of 5678 shown");
    if (!DeskSteps::openMember(*screen, QStringLiteral("01077775678"))) {
        std::fprintf(stderr, "the long member did not open\n");
        return 1;
    }
    const int stampRows = screen->findChild<QTableView*>(QStringLiteral("stampTable"))->model()->rowCount();
    const int couponRows = screen->findChild<QTableView*>(QStringLiteral("couponTable"))->model()->rowCount();
    stage("long member open, coupon tab");
    // Both tabs drawn, as a person looking at the member would see them.
    screen->findChild<QTabBar*>()->setCurrentIndex(0);
    settle();
    screen->findChild<QTabBar*>()->setCurrentIndex(1);
    settle();
    std::printf("rows %d stamps %d coupons\n", stampRows, couponRows);
    return report(startup.window->size());
}

struct Measured {
    long kib = -1;
    QString window;
    QList<std::pair<long, QString>> stages;
    QString rows;
};

std::optional<Measured> measure(const QStringList& arguments) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(120000) || child.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(arguments.join(u' ')));
        return std::nullopt;
    }
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    const auto match = QRegularExpression(QStringLiteral("peak-rss-kib (\\d+) window (\\S+)")).match(output);
    if (!match.hasMatch()) {
        std::fprintf(stderr, "%s printed: %s\n", qPrintable(arguments.join(u' ')), qPrintable(output));
        return std::nullopt;
    }
    Measured measured{match.captured(1).toLong(), match.captured(2), {}, {}};
    const auto rows = QRegularExpression(QStringLiteral("rows (\\d+) stamps (\\d+) coupons")).match(output);
    if (rows.hasMatch()) {
        measured.rows = QStringLiteral("%1 stamps, %2 coupons").arg(rows.captured(1), rows.captured(2));
    }
    const QRegularExpression stageLine(QStringLiteral("^stage (\\d+) (.*)$"),
                                       QRegularExpression::MultilineOption);
    for (auto it = stageLine.globalMatch(output); it.hasNext();) {
        const auto stage = it.next();
        measured.stages.append({stage.captured(1).toLong(), stage.captured(2)});
    }
    return measured;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.value(1) == u"--bare") {
        const QStringList size = arguments.value(2).split(u'x');
        return runBare(QSize(size.value(0).toInt(), size.value(1).toInt()));
    }
    if (arguments.value(1) == u"--program") {
        return runProgram(QUrl(arguments.value(2)));
    }

    BackofficeProcess backoffice;
    if (!backoffice.start()) {
        std::fprintf(stderr, "back office: %s\n", qPrintable(backoffice.errorString()));
        return 1;
    }
    const auto program = measure({QStringLiteral("--program"), backoffice.baseUrl().toString()});
    if (!program) {
        return 1;
    }
    const auto bare = measure({QStringLiteral("--bare"), program->window});
    if (!bare) {
        return 1;
    }
    const auto ratio = [&bare](long kib) {
        return static_cast<double>(kib) / static_cast<double>(bare->kib);
    };
    std::printf("peak resident size (%s platform, window %s), each in a process of its own:\n",
                qPrintable(QGuiApplication::platformName()), qPrintable(program->window));
    std::printf("  %-52s %6.1f MiB\n", "bare Qt Widgets window with one Korean label", bare->kib / 1024.0);
    std::printf("  stampdesk, the peak so far when\n");
    for (const auto& [kib, name] : program->stages) {
        std::printf("    %-50s %6.1f MiB  %.2fx\n", qPrintable(name), kib / 1024.0, ratio(kib));
    }
    const QString last = QStringLiteral("both tabs painted (%1)").arg(program->rows);
    std::printf("    %-50s %6.1f MiB  %.2fx\n", qPrintable(last), program->kib / 1024.0, ratio(program->kib));
    std::printf("stampdesk signed in with the long member open %.1f MiB / bare window %.1f MiB = %.2fx "
                "(goal: within 1.5x)\n",
                program->kib / 1024.0, bare->kib / 1024.0, ratio(program->kib));
    return 0;
}
