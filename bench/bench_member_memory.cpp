// Memory at the counter: the peak resident size of the program after signing in and opening the
// demo's long member (010-7777-5678: 2,000 stamp rows, 300 coupons, both tabs painted), against a
// bare Qt Widgets window of the same size with one Korean label (bare_window, a program of its own
// that loads nothing of stampdesk's). Each is measured in a process of its own, started by this one,
// on the same platform; both figures and their ratio print from one run, with the resident memory
// by mapping (libraries, fonts, heap) at the login screen and with the long member open, against the
// bare window's. The font files are dropped from the page cache before each process starts, so that
// both read them as a first start does. Asserts nothing.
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
#include "bench/resident_memory.h"
#include "support/backoffice_process.h"
#include "support/desk_steps.h"
#include "support/startup_fixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTableView>
#include <QWindow>

#include <algorithm>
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

// The peak so far at a named point of the program's run (read with plain byte functions: a regular
// expression here would load the expression engine into the measured process, which the program
// itself never does), and, where `mappings` is set, what is resident by mapping.
void stage(const char* name, bool mappings = false) {
    settle();
    std::printf("stage %ld %s\n", ResidentMemory::peakKiB(), name);
    if (mappings) {
        std::printf("mappings %s\n", name);
        ResidentMemory::print();
    }
}

int report(const QSize& size) {
    std::printf("peak-rss-kib %ld window %dx%d\n", ResidentMemory::peakKiB(), size.width(), size.height());
    return 0;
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
    stage("login screen shown", true);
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
    stage("long member open, both tabs painted", true);
    return report(startup.window->size());
}

struct Measured {
    long kib = -1;
    QString window;
    QList<std::pair<long, QString>> stages;
    QString rows;
    // Resident KiB by mapping group, at each point that printed them ("" for the bare window's).
    QMap<QString, QMap<QString, long>> mappings;
};

std::optional<Measured> measure(const QString& program, const QStringList& arguments) {
    // Both sides read their fonts from the disk, as on the day's first start.
    ResidentMemory::forgetCachedFiles({QCoreApplication::applicationDirPath() + QStringLiteral("/../share"),
                                       QStringLiteral("/usr/share/fonts"),
                                       QStringLiteral("/usr/local/share/fonts"),
                                       QDir::homePath() + QStringLiteral("/.local/share/fonts")});
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, arguments);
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
    Measured measured{match.captured(1).toLong(), match.captured(2), {}, {}, {}};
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
    QString point;
    for (const QString& line : output.split(u'\n')) {
        if (line.startsWith(u"mappings ")) {
            point = line.mid(9);
        } else if (line.startsWith(u"map ")) {
            const qsizetype space = line.indexOf(u' ', 4);
            measured.mappings[point][line.mid(space + 1)] += line.mid(4, space - 4).toLong();
        }
    }
    return measured;
}

// Libraries, fonts, heap and the rest, in MiB.
QMap<QString, double> groupTotals(const QMap<QString, long>& mappings) {
    QMap<QString, double> totals;
    for (auto it = mappings.cbegin(); it != mappings.cend(); ++it) {
        totals[it.key().section(u' ', 0, 0)] += it.value() / 1024.0;
    }
    return totals;
}

void printBreakdown(const QMap<QString, long>& bare, const QMap<QString, long>& login,
                    const QMap<QString, long>& member) {
    const auto b = groupTotals(bare);
    const auto l = groupTotals(login);
    const auto m = groupTotals(member);
    std::printf("resident by mapping, MiB          bare  login  member   (member - bare)\n");
    for (const QString& group :
         {QStringLiteral("lib"), QStringLiteral("font"), QStringLiteral("heap"), QStringLiteral("other")}) {
        std::printf("  %-28s %6.1f %6.1f %6.1f   %+6.1f\n", qPrintable(group), b.value(group), l.value(group),
                    m.value(group), m.value(group) - b.value(group));
    }
    // The mappings that add the most over the bare window.
    QList<std::pair<long, QString>> extra;
    QSet<QString> names;
    for (const auto& map : {bare, member}) {
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            names.insert(it.key());
        }
    }
    for (const QString& name : names) {
        extra.append({member.value(name) - bare.value(name), name});
    }
    std::sort(extra.begin(), extra.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    std::printf("largest additions over the bare window with the member open (KiB; login screen):\n");
    for (qsizetype i = 0; i < std::min<qsizetype>(16, extra.size()); ++i) {
        std::printf("  %+7ld  %-40s (%ld)\n", extra[i].first, qPrintable(extra[i].second),
                    login.value(extra[i].second) - bare.value(extra[i].second));
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.value(1) == u"--program") {
        return runProgram(QUrl(arguments.value(2)));
    }

    BackofficeProcess backoffice;
    if (!backoffice.start()) {
        std::fprintf(stderr, "back office: %s\n", qPrintable(backoffice.errorString()));
        return 1;
    }
    const auto program = measure(QCoreApplication::applicationFilePath(),
                                 {QStringLiteral("--program"), backoffice.baseUrl().toString()});
    if (!program) {
        return 1;
    }
    const auto bare =
        measure(QCoreApplication::applicationDirPath() + QStringLiteral("/bare_window"), {program->window});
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
                "(goal: at most 1.45x)\n",
                program->kib / 1024.0, bare->kib / 1024.0, ratio(program->kib));
    const auto& member = program->mappings.value(QStringLiteral("long member open, both tabs painted"));
    printBreakdown(bare->mappings.value(QString()),
                   program->mappings.value(QStringLiteral("login screen shown")), member);
    const auto b = groupTotals(bare->mappings.value(QString()));
    const auto m = groupTotals(member);
    std::printf(
        "the program's own memory beyond the bare window (heap and font pages): %.1f MiB (goal: at most 5)\n",
        m.value(QStringLiteral("heap")) - b.value(QStringLiteral("heap")) + m.value(QStringLiteral("font")) -
            b.value(QStringLiteral("font")));
    return 0;
}
