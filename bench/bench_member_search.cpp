// A search of four digits at the counter against the development back office over loopback: from the
// press of "검색" to the rows painted on screen, beside the back office's own time for the same
// request (the milliseconds of its request line). The program runs as the host runs it (the entry,
// the version check, the login screen, the home shell); only the keychain is a memory store. Prints
// figures; asserts nothing about time.
//
//     build/test/bench/bench_member_search [iterations]
//
// Figures worth comparing come from an optimised build without sanitizers, for example:
//     cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//     cmake --build build/bench --target bench_member_search stampdesk-backoffice
//     QT_QPA_PLATFORM=offscreen build/bench/bench/bench_member_search 40

#include "app/ui/components/search_results_panel.h"
#include "app/ui/screens/home_screen.h"
#include "app/ui/screens/login_screen.h"
#include "app/ui/screens/member_search_screen.h"
#include "app/ui/stampdesk_app.h"
#include "support/backoffice_process.h"
#include "support/desk_steps.h"
#include "support/startup_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using DeskSteps::waitUntil;

const QString digits = QStringLiteral("1234");

// Notes the first paint of the rows' viewport once the panel shows its results.
class RowsPainted : public QObject {
public:
    RowsPainted(QWidget* viewport, const SearchResultsPanel* panel)
        : m_panel(panel) {
        viewport->installEventFilter(this);
    }
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && m_panel->view() == SearchResultsPanel::View::results) {
            painted = true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const SearchResultsPanel* m_panel;
};

// The milliseconds of every search line the back office has printed so far.
std::vector<double> serverSearchTimes(const BackofficeProcess& backoffice) {
    static const QRegularExpression line(QStringLiteral("^POST /api/Member/SearchMember 200 (\\d+) ms$"),
                                         QRegularExpression::MultilineOption);
    std::vector<double> times;
    for (auto match = line.globalMatch(backoffice.output()); match.hasNext();) {
        times.push_back(match.next().captured(1).toDouble());
    }
    return times;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void press(QWidget* screen, const QString& key) {
    QTest::mouseClick(screen->findChild<QAbstractButton*>(QStringLiteral("keypadKey") + key), Qt::LeftButton);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    initStampdeskResources();
    const int iterations = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 30;

    BackofficeProcess backoffice;
    if (!backoffice.start()) {
        std::fprintf(stderr, "back office: %s\n", qPrintable(backoffice.errorString()));
        return 1;
    }
    StartupFixture startup(backoffice.baseUrl());
    startup.clock->setNow(QDateTime::currentDateTimeUtc());
    startup.dependencies.httpConfig.connectTimeout = std::chrono::milliseconds(10000);
    startup.dependencies.httpConfig.receiveTimeout = std::chrono::milliseconds(10000);
    startup.run();
    auto* root = startup.find<StampdeskApp>("stampdeskApp");
    HomeScreen* home = root ? DeskSteps::signInAsDemo(*root) : nullptr;
    if (!home) {
        std::fprintf(stderr, "sign-in failed\n");
        return 1;
    }
    MemberSearchScreen* screen = DeskSteps::openMemberSearch(*home);
    auto* panel = screen->findChild<SearchResultsPanel*>();
    auto* list = screen->findChild<QListView*>(QStringLiteral("searchResultsList"));
    auto* searchButton = screen->findChild<QPushButton*>(QStringLiteral("searchButton"));

    std::vector<double> client;
    std::vector<double> server;
    int rows = 0;
    for (int i = 0; i < iterations; ++i) {
        press(screen, QStringLiteral("Clear"));
        for (const QChar digit : digits) {
            press(screen, QString(digit));
        }
        // Let the keys' frames settle, so the press starts from an idle window.
        QCoreApplication::processEvents();
        const size_t linesBefore = serverSearchTimes(backoffice).size();
        RowsPainted painted(list->viewport(), panel);

        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(searchButton, Qt::LeftButton);
        if (!waitUntil([&] { return painted.painted; })) {
            std::fprintf(stderr, "no rows painted\n");
            return 1;
        }
        client.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        rows = list->model()->rowCount();
        if (!waitUntil([&] { return serverSearchTimes(backoffice).size() > linesBefore; })) {
            std::fprintf(stderr, "the back office printed no request line\n");
            return 1;
        }
        server.push_back(serverSearchTimes(backoffice).back());
    }

    std::printf("search of \"%s\" over loopback (%s platform): %d rows, %d iterations\n", qPrintable(digits),
                qPrintable(QGuiApplication::platformName()), rows, iterations);
    std::printf("  %-46s %8s %8s %8s\n", "ms", "median", "minimum", "first");
    const auto row = [](const char* what, const std::vector<double>& values) {
        std::printf("  %-46s %8.2f %8.2f %8.2f\n", what, median(values),
                    *std::min_element(values.begin(), values.end()), values.front());
    };
    row("press of \"검색\" to the rows painted", client);
    row("the back office's own time (its request line)", server);
    return 0;
}
