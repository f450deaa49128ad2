// Opening the demo's long member (2,000 stamp rows, 300 coupons): the detail answer's bytes to
// records (read as the member service reads them, the rows converted while the bytes are parsed), to
// the table models, to both tables laid out and painted, against a bare JSON parse of the same bytes
// in the same run. Prints figures; asserts nothing about time.
//
//     build/test/bench/bench_member_detail [iterations]
//
// Figures worth comparing come from an optimised build without sanitizers, for example:
//     cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//     cmake --build build/bench --target bench_member_detail
//     QT_QPA_PLATFORM=offscreen build/bench/bench/bench_member_detail 40

#include "app/core/model/member_answers.h"
#include "app/core/support_log/diagnostics.h"
#include "app/core/support_log/log_file.h"
#include "app/platform/fonts.h"
#include "app/ui/components/app_style_sheet.h"
#include "app/ui/components/member_detail_panel.h"
#include "support/backoffice_process.h"
#include "support/fake_clock.h"
#include "support/scripted_dialog_host.h"
#include "toolkit/icons.h"
#include "toolkit/theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QWindow>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

const QString longMemberCell = QStringLiteral("01077775678");

// One POST to the back office, waited for with a time limit; the body, or nothing.
std::optional<QByteArray> post(QNetworkAccessManager& network, const QUrl& base, const QString& path,
                               const nlohmann::json& body, const QString& token = {}) {
    QNetworkRequest request(base.resolved(QUrl(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    if (!token.isEmpty()) {
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    }
    request.setTransferTimeout(10000);
    QNetworkReply* reply = network.post(request, QByteArray::fromStdString(body.dump()));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(reply->errorString()));
        return std::nullopt;
    }
    return reply->readAll();
}

// The detail answer of the long member, exactly as the back office sends it.
std::optional<QByteArray> fetchLongMember(const QUrl& base) {
    QNetworkAccessManager network;
    const auto signIn = post(network, base, QStringLiteral("/api/Auth/GetToken"),
                             {{"userid", BackofficeProcess::demoUserId().toStdString()},
                              {"password", BackofficeProcess::demoPassword().toStdString()}});
    if (!signIn) {
        return std::nullopt;
    }
    const QString token = QString::fromStdString(nlohmann::json::parse(signIn->toStdString()).at("token"));
    const auto search = post(network, base, QStringLiteral("/api/Member/SearchMember"),
                             {{"hp", longMemberCell.right(4).toStdString()}, {"mbrSn", ""}}, token);
    if (!search) {
        return std::nullopt;
    }
    const auto found = nlohmann::json::parse(search->toStdString());
    for (const auto& row : found.at("memberInfos")) {
        if (row.at("cell") == longMemberCell.toStdString()) {
            return post(network, base, QStringLiteral("/api/Member/MemberDetailInfo"),
                        {{"hp", row.at("cell")}, {"mbrsn", row.at("mbrSn")}}, token);
        }
    }
    std::fprintf(stderr, "the long member %s is not in the demo data\n", qPrintable(longMemberCell));
    return std::nullopt;
}

double millisSince(QElapsedTimer& timer) {
    const double millis = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    return millis;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The next frame, now: pending layouts, then the repaint of what changed (only that, as the event
// loop would do it).
void layOutAndPaint() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

// Counts the paint events of the widgets it watches, to show the tables were really drawn.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

struct Steps {
    std::vector<double> records, models, couponTab, stampTab, total;
};

// The detail as the member service reads an answer: straight from the bytes to the records.
MemberDetail readDetail(const JsonBytes& bytes) {
    return readMemberDetail(bytes);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // With STAMPDESK_LOG_DIR set, the diagnostic log file runs there meanwhile, as in the program.
    std::unique_ptr<DiagnosticLogFile> logFile;
    if (qEnvironmentVariableIsSet("STAMPDESK_LOG_DIR")) {
        logFile = std::make_unique<DiagnosticLogFile>(LogFile::defaultDirectory());
    }
    const int iterations = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 20;
    registerFonts(appFontsDir());
    Icons::registerFont();
    const Theme theme = Theme::light();
    theme.apply(app);
    app.setStyleSheet(app.styleSheet() + appStyleSheet(theme));

    BackofficeProcess backoffice;
    if (!backoffice.start()) {
        std::fprintf(stderr, "back office: %s\n", qPrintable(backoffice.errorString()));
        return 1;
    }
    const auto bytes = fetchLongMember(backoffice.baseUrl());
    if (!bytes) {
        return 1;
    }
    const std::string body = bytes->toStdString();
    const JsonBytes padded = JsonBytes::copyOf(*bytes);

    ScriptedDialogHost dialogs;
    FakeClock clock(QDateTime::currentDateTimeUtc());
    const MemberInfo member{longMemberCell, QString()};
    MemberDetailPanel panel(
        dialogs, clock,
        {[] {}, [] {}, [] {}, [](const CouponInfo&) {}, [](const CouponInfo&) {}, [](const StampInfo&) {}});
    panel.resize(960, 640);
    panel.show();
    while (!panel.windowHandle() || !panel.windowHandle()->isExposed()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    PaintCounter stampPaints;
    PaintCounter couponPaints;
    panel.findChild<QTableView*>(QStringLiteral("stampTable"))->viewport()->installEventFilter(&stampPaints);
    panel.findChild<QTableView*>(QStringLiteral("couponTable"))
        ->viewport()
        ->installEventFilter(&couponPaints);
    panel.setInputs({member, std::nullopt, true, false, std::nullopt, 1});
    layOutAndPaint();
    auto* tabBar = panel.findChild<QTabBar*>();

    std::vector<double> bare;
    Steps steps;
    double longestStep = 0;
    size_t stampRows = 0;
    size_t couponRows = 0;
    for (int i = 0; i < iterations; ++i) {
        QElapsedTimer timer;
        timer.start();
        const auto plain = nlohmann::json::parse(body);
        bare.push_back(millisSince(timer));
        if (plain.size() == 0) {
            return 1;
        }

        // A fetch: the loading body first, then the answer arrives.
        panel.setInputs({member, std::nullopt, true, false, std::nullopt, 1});
        layOutAndPaint();

        timer.restart();
        const MemberDetail detail = readDetail(padded);
        steps.records.push_back(millisSince(timer));
        panel.setInputs({member, detail, false, false, std::nullopt, 1});
        steps.models.push_back(millisSince(timer));
        layOutAndPaint();
        steps.couponTab.push_back(millisSince(timer));
        tabBar->setCurrentIndex(0);
        layOutAndPaint();
        steps.stampTab.push_back(millisSince(timer));
        steps.total.push_back(steps.records.back() + steps.models.back() + steps.couponTab.back() +
                              steps.stampTab.back());
        longestStep =
            std::max({longestStep, steps.models.back(), steps.couponTab.back(), steps.stampTab.back()});
        stampRows = static_cast<size_t>(detail.stampLists.size());
        couponRows = static_cast<size_t>(detail.couponLists.size());
    }

    // Other work on the machine only ever adds time: the medians say what a run is like, the
    // minimums what the work itself costs.
    const auto row = [](const char* what, const std::vector<double>& values) {
        std::printf("  %-28s %8.2f %8.2f\n", what, median(values),
                    *std::min_element(values.begin(), values.end()));
    };
    std::printf("long member: %zu bytes, %zu stamp rows, %zu coupons; %d iterations\n", body.size(),
                stampRows, couponRows, iterations);
    std::printf("  %-28s %8s %8s\n", "ms", "median", "minimum");
    row("bare nlohmann parse", bare);
    row("bytes -> records (parse)", steps.records);
    row("records -> models (tabs)", steps.models);
    row("coupon tab laid out+painted", steps.couponTab);
    row("stamp tab laid out+painted", steps.stampTab);
    row("bytes -> painted tables", steps.total);
    const auto least = [](const std::vector<double>& values) {
        return *std::min_element(values.begin(), values.end());
    };
    const double bestSteps =
        least(steps.records) + least(steps.models) + least(steps.couponTab) + least(steps.stampTab);
    std::printf(
        "ratio to the bare parse: %.2fx by medians, %.2fx by each step's minimum (goal: at most 2x)\n",
        median(steps.total) / median(bare), bestSteps / least(bare));
    std::printf("longest UI-thread step beyond the parse (which converts the rows as it goes): %.2f ms over "
                "all iterations, the first included (goal: none over 50 ms)\n",
                longestStep);
    std::printf("table paints: coupon tab %d, stamp tab %d (one each per iteration)\n", couponPaints.paints,
                stampPaints.paints);
    std::printf(
        "first (cold) opening, fonts and glyph caches still empty: %.2f ms from bytes to painted tables\n",
        steps.total.front());
    return 0;
}
