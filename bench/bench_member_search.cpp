// A search of four digits at the counter against the development back office over loopback: from the
// press of "검색" to the rows painted on screen, beside the back office's own time for the same
// request (the milliseconds of its request line). The program runs as the host runs it (the entry,
// the version check, the login screen, the home shell); only the keychain is a memory store. Each
// press alternates with the same request sent by a bare socket client, whose round trip stands for
// the server's own time. Prints figures; asserts nothing about time.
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
#include <QTcpSocket>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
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

// The same search sent by the least a client can do: one HTTP/1.1 request written to a kept-alive
// socket and its answer read to its last byte, timed. Its round trip is the server's own time as a
// client can see it (the back office prints whole milliseconds only).
class BareSearch {
public:
    BareSearch(const QUrl& base, const QString& token)
        : m_base(base) {
        const QByteArray body = R"({"hp":")" + digits.toUtf8() + R"(","mbrSn":""})";
        m_request = "POST /api/Member/SearchMember HTTP/1.1\r\nHost: " + base.host().toUtf8() + ':' +
                    QByteArray::number(base.port()) +
                    "\r\nContent-Type: application/json\r\nAuthorization: Bearer " + token.toUtf8() +
                    "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }

    std::optional<double> roundTrip() {
        if (m_socket.state() != QAbstractSocket::ConnectedState) {
            m_socket.connectToHost(m_base.host(), quint16(m_base.port()));
            if (!m_socket.waitForConnected(5000)) {
                return std::nullopt;
            }
        }
        QElapsedTimer timer;
        timer.start();
        m_socket.write(m_request);
        QByteArray answer;
        qsizetype expected = -1;
        while (expected < 0 || answer.size() < expected) {
            if (!m_socket.waitForReadyRead(5000)) {
                return std::nullopt;
            }
            answer += m_socket.readAll();
            const qsizetype headEnd = answer.indexOf("\r\n\r\n");
            if (expected < 0 && headEnd >= 0) {
                const qsizetype at = answer.toLower().indexOf("content-length:");
                expected = headEnd + 4 +
                           answer.mid(at + 15, answer.indexOf('\r', at) - at - 15).trimmed().toLongLong();
            }
        }
        return static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }

private:
    QUrl m_base;
    QByteArray m_request;
    QTcpSocket m_socket;
};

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

    const std::optional<QString> token = QCoro::waitFor(startup.store->read(QStringLiteral("jwt_token")));
    if (!token) {
        std::fprintf(stderr, "no token in the store\n");
        return 1;
    }
    BareSearch bare(backoffice.baseUrl(), *token);
    std::vector<double> client;
    std::vector<double> server;
    std::vector<double> bareTrips;
    std::vector<double> beyond;
    int rows = 0;
    for (int i = 0; i < iterations; ++i) {
        const std::optional<double> trip = bare.roundTrip();
        if (!trip) {
            std::fprintf(stderr, "the bare search got no answer\n");
            return 1;
        }
        bareTrips.push_back(*trip);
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
        beyond.push_back(client.back() - bareTrips.back());
    }

    std::printf("search of \"%s\" over loopback (%s platform): %d rows, %d iterations\n", qPrintable(digits),
                qPrintable(QGuiApplication::platformName()), rows, iterations);
    std::printf("  %-46s %8s %8s %8s %8s\n", "ms", "median", "minimum", "p90", "first");
    const auto row = [](const char* what, const std::vector<double>& values) {
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        std::printf("  %-46s %8.2f %8.2f %8.2f %8.2f\n", what, median(values), sorted.front(),
                    sorted[sorted.size() * 9 / 10], values.front());
    };
    row("press of \"검색\" to the rows painted", client);
    row("reference: the bare HTTP round trip", bareTrips);
    row("the back office's own time (its request line)", server);
    row("press to rows painted, minus the bare trip", beyond);
    std::printf("press to painted rows beyond the server's time: %.2f ms by medians (goal: at most 2 ms)\n",
                median(beyond));
    return 0;
}
