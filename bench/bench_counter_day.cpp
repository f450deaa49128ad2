// A counter day: the program signed in against the development back office, and then, round after
// round, a member searched on the keypad, opened, one stamp granted, that grant cancelled, a coupon
// redeemed and that redemption cancelled, each through the window's own question answered "확인", as
// a person at the counter does it (the real widgets on the platform the run is given, offscreen by
// default). A hundred members take turns. Prints the peak resident size after rounds 100, 500 and 1,000
// and its growth per 1,000 rounds after the first 100 (goal: under 1 MiB), then reads the members back
// through the back office's own API and exits non-zero when its books differ from what the rounds did
// (a grant or a redemption doubled or lost).
//
//     build/bench/bench/bench_counter_day [rounds]      (1,000 by default)
//
// Order numbers never repeat a second within a run, so the program waits for its clock's next second
// before a second order in the same second. Here the program's clock is the system's time moved one
// second ahead for every order placed so far (just before its "확인"), so no order waits and the day
// runs in minutes instead of the 2,000 seconds of its orders; the back office keeps its own time.
//
// Figures worth comparing come from an optimised build without sanitizers, for example:
//     cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//     cmake --build build/bench --target stampdesk-backoffice bench_counter_day
//     QT_QPA_PLATFORM=offscreen build/bench/bench/bench_counter_day

#include "app/core/rules/clock.h"
#include "app/core/support_log/diagnostics.h"
#include "app/ui/screens/home_screen.h"
#include "app/ui/stampdesk_app.h"
#include "back_office_ledger.h"
#include "counter_desk.h"
#include "support/backoffice_process.h"
#include "support/desk_steps.h"
#include "support/startup_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

// The system's time, one second further ahead for each order placed.
class OrderPacedClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime().addSecs(m_secondsAhead); }
    void placeOrder() { ++m_secondsAhead; }
    qint64 secondsAhead() const { return m_secondsAhead; }

private:
    qint64 m_secondsAhead = 0;
};

struct Memory {
    long peakKiB = -1;     // VmHWM: the peak resident size so far
    long residentKiB = -1; // VmRSS
    double heapMiB = 0;    // what malloc has handed out and not had back
};

Memory memoryNow() {
    Memory memory;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.value(0) == "VmHWM:") {
                memory.peakKiB = fields.value(1).toLong();
            } else if (fields.value(0) == "VmRSS:") {
                memory.residentKiB = fields.value(1).toLong();
            }
        }
    }
    const struct mallinfo2 heap = mallinfo2();
    memory.heapMiB = static_cast<double>(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
    return memory;
}

struct Member {
    QString cell;
    MemberLedger before;
    QString coupon; // the coupon this member redeems every time, chosen in the first round
    int grants = 0;
    int redemptions = 0;
};

} // namespace

int main(int argc, char** argv) {
    // The counter is in Korea: the program's local time, in which it writes its order numbers, is the
    // back office's. On a machine in another zone the program's numbers would be hours behind the
    // back office's and, with the clock moved ahead, meet the demo's own earlier orders.
    qputenv("TZ", "Asia/Seoul");
    tzset();
    // Qt's offscreen platform says on every change of the window's minimum size that it cannot pass
    // size hints on: thousands of lines in a day.
    static const QtMessageHandler qtHandler =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (!message.startsWith(QLatin1String("This plugin does not support"))) {
                qtHandler(type, context, message);
            }
        });
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 1000;
    initStampdeskResources();

    // The diagnostic log file runs meanwhile, as in the program: a counter day writes a line per
    // transaction. In STAMPDESK_LOG_DIR when set, else in a folder of its own.
    QTemporaryDir logDir;
    const QString logFolder = qEnvironmentVariableIsSet("STAMPDESK_LOG_DIR")
                                  ? qEnvironmentVariable("STAMPDESK_LOG_DIR")
                                  : logDir.path();
    DiagnosticLogFile logFile(logFolder);

    BackofficeProcess backoffice;
    // Its request lines, a few hundred bytes a round, would otherwise grow this process by a third of
    // a MiB in a day, and be counted as the program's.
    backoffice.setOutputLimit(16 * 1024);
    if (!backoffice.start()) {
        std::fprintf(stderr, "back office: %s\n", qPrintable(backoffice.errorString()));
        return 1;
    }
    BackOfficeLedger books(backoffice.baseUrl());
    if (!books.signIn(BackofficeProcess::demoUserId(), BackofficeProcess::demoPassword())) {
        return 1;
    }
    // A hundred members take turns, so that a member's history grows by ten rows in a day rather than
    // hundreds: what grows then is the program, not the data it is shown. Three of the demo's members
    // (usable coupons, and usable stamps that stay under ten with one more, so a grant never turns
    // stamps into a coupon) and 97 registered here with one coupon each, through the back office's API
    // (under order numbers of a day long past, which the program's never meet).
    std::vector<Member> members;
    for (const char* cell : {"01012341234", "01055551234", "01012125678"}) {
        members.emplace_back().cell = QString::fromLatin1(cell);
    }
    const QDateTime longAgo(QDate(2000, 1, 1), QTime(0, 0));
    for (int i = 0; i < 97; ++i) {
        const QString cell = QStringLiteral("0105000%1").arg(1000 + i);
        if (!books.addMemberWithCoupon(cell,
                                       QStringLiteral("O01010001") +
                                           longAgo.addSecs(i).toString(QStringLiteral("yyyyMMddHHmmss")))) {
            return 1;
        }
        members.emplace_back().cell = cell;
    }
    for (Member& member : members) {
        const auto ledger = books.member(member.cell);
        if (!ledger) {
            return 1;
        }
        member.before = *ledger;
    }

    auto clock = std::make_shared<OrderPacedClock>();
    StartupFixture startup(backoffice.baseUrl());
    // The program's own time limits, not the tests' short ones.
    startup.dependencies.httpConfig.connectTimeout = HttpClientConfig::defaults().connectTimeout;
    startup.dependencies.httpConfig.receiveTimeout = HttpClientConfig::defaults().receiveTimeout;
    startup.dependencies.applicationRoot = [store = startup.store, clock](ProviderOverrides overrides,
                                                                          QWidget* parent) {
        overrides.store = store;
        overrides.clock = clock;
        return makeApplicationRoot(std::move(overrides), parent);
    };
    startup.run();
    auto* root = startup.find<StampdeskApp>("stampdeskApp");
    HomeScreen* home = root ? DeskSteps::signInAsDemo(*root) : nullptr;
    MemberSearchScreen* screen = home ? DeskSteps::openMemberSearch(*home) : nullptr;
    if (!screen) {
        std::fprintf(stderr, "the program did not reach the member search\n");
        return 1;
    }

    CounterDesk desk(*root, *screen, [&clock] { clock->placeOrder(); });
    const Memory signedIn = memoryNow();
    std::printf("%d rounds of search, open, grant, cancel the grant, redeem, cancel the redemption "
                "(%s platform)\n",
                rounds, qPrintable(QGuiApplication::platformName()));
    std::printf("  %-22s %10s %10s %10s %8s\n", "MiB", "peak RSS", "RSS", "heap", "s");
    const auto row = [](const QString& when, const Memory& memory, double seconds) {
        std::printf("  %-22s %10.2f %10.2f %10.2f %8.1f\n", qPrintable(when), memory.peakKiB / 1024.0,
                    memory.residentKiB / 1024.0, memory.heapMiB, seconds);
        std::fflush(stdout);
    };
    row(QStringLiteral("signed in"), signedIn, 0);

    QElapsedTimer elapsed;
    elapsed.start();
    long peakAfter100 = -1;
    for (int round = 1; round <= rounds; ++round) {
        Member& member = members[static_cast<size_t>(round - 1) % members.size()];
        if (member.coupon.isEmpty()) {
            member.coupon = desk.firstUsableCoupon(member.cell);
        }
        const CounterDesk::Outcome outcome = desk.serve(member.cell, member.coupon);
        member.grants += outcome.grants;
        member.redemptions += outcome.redemptions;
        if (!outcome.failure.isEmpty()) {
            std::fprintf(stderr, "round %d, member %s: %s\nthe back office's last lines:\n%s\n", round,
                         qPrintable(member.cell), qPrintable(outcome.failure),
                         qPrintable(backoffice.output().right(1500)));
            return 1;
        }
        if (round == 100 || round == 500 || round == 1000 || round == rounds) {
            const Memory memory = memoryNow();
            if (round == 100) {
                peakAfter100 = memory.peakKiB;
            }
            row(QStringLiteral("after round %1").arg(round), memory, elapsed.elapsed() / 1000.0);
        }
    }
    const long peakAtEnd = memoryNow().peakKiB;
    if (rounds > 100) {
        const double perThousand = static_cast<double>(peakAtEnd - peakAfter100) / 1024.0 * 1000.0 /
                                   static_cast<double>(rounds - 100);
        std::printf("peak RSS growth after the first 100 rounds: %.2f MiB per 1,000 rounds (goal: under 1 "
                    "MiB)\n",
                    perThousand);
    }
    std::printf("%.1f s for %d rounds (%.0f ms a round); the program's clock ended %lld s ahead\n",
                elapsed.elapsed() / 1000.0, rounds, static_cast<double>(elapsed.elapsed()) / rounds,
                static_cast<long long>(clock->secondsAhead()));

    // The books: every grant booked once and cancelled, every redemption booked once and cancelled.
    int grants = 0;
    int redemptions = 0;
    int membersDiffering = 0;
    for (const Member& member : members) {
        const auto after = books.member(member.cell);
        if (!after) {
            return 1;
        }
        grants += member.grants;
        redemptions += member.redemptions;
        const QStringList found = BackOfficeLedger::differences(member.before, *after, member.grants,
                                                                member.coupon, member.redemptions);
        if (!found.isEmpty()) {
            ++membersDiffering;
            std::printf("back office, %s after %d grants and %d redemptions, each cancelled:\n",
                        qPrintable(member.cell), member.grants, member.redemptions);
            for (const QString& line : found) {
                std::printf("    %s\n", qPrintable(line));
            }
        }
    }
    std::printf("back office: %d grants and %d redemptions over %zu members, each cancelled: %s\n", grants,
                redemptions, members.size(),
                membersDiffering == 0
                    ? "the books agree"
                    : qPrintable(QStringLiteral("the books differ for %1 members").arg(membersDiffering)));
    return membersDiffering == 0 ? 0 : 1;
}
