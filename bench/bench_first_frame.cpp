// Start-up as a person sees it: from the moment the process is started to the login form drawn
// (its "로그인" button painted), against the same moment for a bare Qt Widgets window with one Korean
// label (bare_window, which loads nothing of stampdesk's). The program side is first_frame_program,
// the host's start-up with the platform's own dependencies (the system keychain, the real window
// manager), linked as the program is; its version call is answered by a development back office.
// Both sides alternate in one run, each a process of its own. A second reference,
// bare_window_checked, is the bare window that first does what the program must do before its login
// form (the version call to the same back office and one keychain read): the program against it is
// what the program costs beyond that work. Prints figures; asserts nothing about time.
//
//     build/bench/bench/bench_first_frame [iterations]
//
// Run it inside a D-Bus session with an unlocked keychain, as the tests run (see README.md).

#include "app/core/api/version_service.h"
#include "support/backoffice_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QUrlQuery>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

// Milliseconds from starting `program` to its "drawn" line, or nothing.
std::optional<double> untilDrawn(const QString& program, const QStringList& arguments) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    child.start(program, arguments);
    std::optional<double> drawn;
    while (!drawn && child.waitForReadyRead(30000)) {
        while (child.canReadLine()) {
            if (child.readLine().trimmed() == "drawn") {
                drawn = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            }
        }
    }
    if (!child.waitForFinished(30000)) {
        child.kill();
        child.waitForFinished();
    }
    return drawn;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int iterations = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 20;
    BackofficeProcess backoffice;
    if (!backoffice.start()) {
        std::fprintf(stderr, "back office: %s\n", qPrintable(backoffice.errorString()));
        return 1;
    }
    const QString self = QCoreApplication::applicationDirPath() + QStringLiteral("/first_frame_program");
    const QString bare = QCoreApplication::applicationDirPath() + QStringLiteral("/bare_window");
    const QString checked = QCoreApplication::applicationDirPath() + QStringLiteral("/bare_window_checked");
    QUrl versionCall = backoffice.baseUrl();
    versionCall.setPath(VersionService::kPath);
    versionCall.setQuery(QUrlQuery({{VersionService::kAgentQueryName, VersionService::kAgentName}}));
    const bool withChecked = QFile::exists(checked);
    std::vector<double> program;
    std::vector<double> reference;
    std::vector<double> checkedReference;
    // One of each first, unmeasured: the files' pages come from the disk only once.
    untilDrawn(self, {backoffice.baseUrl().toString()});
    untilDrawn(bare, {});
    if (withChecked) {
        untilDrawn(checked, {versionCall.toString()});
    }
    for (int i = 0; i < iterations; ++i) {
        const auto p = untilDrawn(self, {backoffice.baseUrl().toString()});
        const auto b = untilDrawn(bare, {});
        const auto c = withChecked ? untilDrawn(checked, {versionCall.toString()}) : std::optional<double>(0);
        if (!p || !b || !c) {
            std::fprintf(stderr, "a run drew nothing\n");
            return 1;
        }
        program.push_back(*p);
        reference.push_back(*b);
        checkedReference.push_back(*c);
    }
    const auto row = [](const char* what, std::vector<double> values) {
        std::sort(values.begin(), values.end());
        std::printf("  %-44s %8.1f %8.1f %8.1f %8.1f\n", what, values[values.size() / 2], values.front(),
                    values[values.size() / 10], values[values.size() * 9 / 10]);
    };
    std::printf("process start to first frame (%s platform), %d runs of each, alternated\n",
                qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("default"))), iterations);
    std::printf("  %-44s %8s %8s %8s %8s\n", "ms", "median", "minimum", "p10", "p90");
    row("bare window, its Korean label painted", reference);
    if (withChecked) {
        row("bare window after a server call and keychain", checkedReference);
    }
    row("stampdesk, the login form's button painted", program);
    std::printf("ratio by medians: %.2fx (goal: at most 1.1x)\n", median(program) / median(reference));
    if (withChecked) {
        std::printf("against the bare window doing the same start-up work: %.2fx\n",
                    median(program) / median(checkedReference));
    }
    return 0;
}
