// Opening the demo's long member (2,000 stamp rows, 300 coupons), or with --huge the member of
// `--seed huge` (20,000 stamp rows, 3,000 coupons): the detail answer's bytes to records (read as the
// member service reads them), to the table models, to the tab that opens (coupons) laid out and
// painted, against two references measured in the same run, alternating with the path: a bare
// nlohmann tree parse of the same bytes (the whole path), and simdjson's own DOM parse of them (the
// bytes to records alone). The other tab, laid out and painted when it is first shown, is timed too.
// Prints figures; asserts nothing about time.
//
//     build/test/bench/bench_member_detail [iterations] [--huge]
//
// Figures worth comparing come from an optimised build without sanitizers, for example:
//     cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//     cmake --build build/bench --target bench_member_detail
//     QT_QPA_PLATFORM=offscreen build/bench/bench/bench_member_detail 40

#include "app/core/model/member_answers.h"
#include "app/core/support_log/diagnostics.h"
#include "app/core/support_log/log_file.h"
#include "app/ui/components/app_style_sheet.h"
#include "app/ui/components/member_detail_panel.h"
#include "app/ui/fonts.h"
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
#include <QStringList>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QWindow>

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

QString longMemberCell = QStringLiteral("01077775678");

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

// The 10th and 90th percentiles: the spread of a run on a shared machine.
std::pair<double, double> spread(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values[values.size() / 10], values[values.size() * 9 / 10]};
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

double simdjsonDomParse(simdjson::dom::parser& parser, const JsonBytes& bytes) {
    simdjson::dom::element root;
    if (parser.parse(bytes.data(), std::size_t(bytes.size()), false).get(root)) {
        return -1;
    }
    return root.is_object() ? 1 : 0;
}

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
    const QStringList arguments = app.arguments().mid(1);
    const bool huge = arguments.contains(QStringLiteral("--huge"));
    int iterations = 20;
    for (const QString& argument : arguments) {
        if (argument.toInt() > 0) {
            iterations = argument.toInt();
        }
    }
    registerFonts(appFontsDir());
    Icons::registerFont();
    const Theme theme = Theme::light();
    theme.apply(app);
    app.setStyleSheet(app.styleSheet() + appStyleSheet(theme));

    BackofficeProcess::Options options;
    if (huge) {
        longMemberCell = QStringLiteral("01020003000");
        options.seedDemo = false;
        options.extraArguments = {QStringLiteral("--seed"), QStringLiteral("huge")};
        options.startTimeout = std::chrono::minutes(5);
    }
    BackofficeProcess backoffice(options);
    if (!backoffice.start()) {
        std::fprintf(stderr, "back office: %s\n", qPrintable(backoffice.errorString()));
        return 1;
    }
    const auto bytes = fetchLongMember(backoffice.baseUrl());
    if (!bytes) {
        return 1;
    }
    const std::string body = bytes->toStdString();
    // As the HTTP client hands an answer over: one buffer with the parser's padding.
    const JsonBytes padded = JsonBytes::copyOf(*bytes);
    simdjson::dom::parser domParser;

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

    std::vector<double> bare;
    std::vector<double> dom;
    Steps steps;
    double longestStep = 0;
    size_t stampRows = 0;
    size_t couponRows = 0;
    int stampPaintsBeforeSwitch = 0;
    for (int i = 0; i < iterations; ++i) {
        QElapsedTimer timer;
        timer.start();
        const auto plain = nlohmann::json::parse(body);
        bare.push_back(millisSince(timer));
        if (plain.size() == 0) {
            return 1;
        }
        timer.restart();
        if (simdjsonDomParse(domParser, padded) != 1) {
            return 1;
        }
        dom.push_back(millisSince(timer));

        // A fetch: the loading body first, then the answer arrives.
        panel.setInputs({member, std::nullopt, true, false, std::nullopt, 1});
        layOutAndPaint();
        const int stampPaintsBefore = stampPaints.paints;

        timer.restart();
        const MemberDetail detail = readDetail(padded);
        steps.records.push_back(millisSince(timer));
        panel.setInputs({member, detail, false, false, std::nullopt, 1});
        steps.models.push_back(millisSince(timer));
        layOutAndPaint();
        steps.couponTab.push_back(millisSince(timer));
        stampPaintsBeforeSwitch += stampPaints.paints - stampPaintsBefore;
        // The tabs are built anew for each fetch, so this is the stamp tab's first showing.
        panel.findChild<QTabBar*>()->setCurrentIndex(0);
        layOutAndPaint();
        steps.stampTab.push_back(millisSince(timer));
        steps.total.push_back(steps.records.back() + steps.models.back() + steps.couponTab.back());
        longestStep =
            std::max({longestStep, steps.models.back(), steps.couponTab.back(), steps.stampTab.back()});
        stampRows = static_cast<size_t>(detail.stampLists.size());
        couponRows = static_cast<size_t>(detail.couponLists.size());
    }

    // Other work on the machine only ever adds time: the medians say what a run is like, the
    // 10th to 90th percentiles how much it varied.
    const auto row = [](const char* what, const std::vector<double>& values) {
        const auto [low, high] = spread(values);
        std::printf("  %-36s %8.2f %8.2f %8.2f %8.2f\n", what, median(values),
                    *std::min_element(values.begin(), values.end()), low, high);
    };
    std::printf("%s member: %zu bytes, %zu stamp rows, %zu coupons; %d iterations, both sides alternated\n",
                huge ? "huge" : "long", body.size(), stampRows, couponRows, iterations);
    std::printf("  %-36s %8s %8s %8s %8s\n", "ms", "median", "minimum", "p10", "p90");
    row("reference: bare nlohmann tree parse", bare);
    row("reference: simdjson DOM parse", dom);
    row("bytes -> records (readMemberDetail)", steps.records);
    row("records -> models (setInputs)", steps.models);
    row("coupon tab (shown) laid out+painted", steps.couponTab);
    row("bytes -> shown tab painted", steps.total);
    row("stamp tab on its first showing", steps.stampTab);
    std::printf(
        "bytes to the shown tab painted: %.2fx the bare nlohmann parse by medians (goal: at most %s)\n",
        median(steps.total) / median(bare), huge ? "0.25x" : "1.0x");
    std::printf("bytes to records: %.2fx simdjson's DOM parse by medians (goal: at most 3x)\n",
                median(steps.records) / median(dom));
    std::printf("longest UI-thread step beyond the parse: %.2f ms over all iterations, the first included\n",
                longestStep);
    std::printf("table paints: coupon tab %d, stamp tab %d, of them before its tab was shown %d\n",
                couponPaints.paints, stampPaints.paints, stampPaintsBeforeSwitch);
    std::printf(
        "first (cold) opening, fonts and glyph caches still empty: %.2f ms from bytes to the shown tab\n",
        steps.total.front());
    return 0;
}
