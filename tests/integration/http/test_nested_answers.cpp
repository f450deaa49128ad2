#include "app/core/api/app_exception.h"
#include "app/core/api/auth_service.h"
#include "app/core/api/member_service.h"
#include "app/core/api/version_service.h"
#include "app/core/model/bounded_json.h"
#include "app/core/model/parse_error.h"
#include "app/core/rules/log_masking.h"
#include "app/core/tasks/task_outcome.h"
#include "support/diagnostic_capture.h"
#include "support/memory_store.h"
#include "support/scripted_server.h"
#include "support/test_http_config.h"
#include "support/test_main.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <functional>

using namespace std::chrono_literals;

namespace {

// What a call ended with: the sentence the user would see, or, for the version check, which hands
// an unreadable answer on untranslated, "ParseError".
using Call = std::function<QCoro::Task<QString>(QUrl baseUrl)>;

const QString kToken = QStringLiteral("header.payload.signature");

// `depth` arrays inside one another, 2 bytes a level: far past the bound in a small answer.
QByteArray brackets(int depth) {
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

const QByteArray kDeep = brackets(10000);

QCoro::Task<QString> signIn(QUrl baseUrl) {
    AuthService service(std::make_shared<MemoryStore>(), createHttpClient(testHttpConfig(baseUrl)));
    const LoginResult result = co_await service.login(QStringLiteral("staff01"), QStringLiteral("pw"));
    co_return result.isSuccess() ? QStringLiteral("signed in") : result.errorMessage().value_or(QString());
}

QCoro::Task<QString> memberCall(QUrl baseUrl, MemberCall call) {
    MemberService service(createHttpClient(testHttpConfig(baseUrl)), {});
    try {
        switch (call) {
        case MemberCall::searchMember:
            co_await service.searchMember(QStringLiteral("1234"), kToken);
            break;
        case MemberCall::getMemberDetail:
            co_await service.getMemberDetail(QStringLiteral("01012341234"), QStringLiteral("M1"), kToken);
            break;
        case MemberCall::cancelStamp:
            co_await service.cancelStamp(QStringLiteral("OS1000120250228173000"), kToken);
            break;
        default:
            qFatal("no such row");
        }
        co_return QStringLiteral("answered");
    } catch (const AppException& error) {
        co_return error.message();
    }
}

QCoro::Task<QString> versionCheck(QUrl baseUrl) {
    VersionService service(testHttpConfig(baseUrl));
    try {
        co_await service.getLatestVersionInfo();
        co_return QStringLiteral("answered");
    } catch (const AppException& error) {
        co_return error.message();
    } catch (const ParseError&) {
        co_return QStringLiteral("ParseError");
    }
}

// Runs `call` against a scripted server on a thread whose stack is 1 MB, the size Windows gives a
// program's main thread: the server, the client and the parsing all live on that thread, with its
// own event loop. A step that recursed once per level of the answer would overflow it.
QString onSmallStack(const ScriptedReply& reply, const Call& call) {
    QString outcome;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        ScriptedServer server;
        // A GET may be sent again by Qt when its connection drops; the second try gets the same.
        server.enqueue(reply);
        server.enqueue(reply);
        const auto result = startTask(call(server.baseUrl()));
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (result->done) {
                loop.quit();
            }
        });
        poll.start(5ms);
        // Only a guard against hanging the suite: the calls' own time limits end every row sooner.
        QTimer::singleShot(30s, &loop, &QEventLoop::quit);
        loop.exec();
        outcome = !result->done   ? QStringLiteral("(still running)")
                  : result->error ? QStringLiteral("(threw) ") + result->errorText()
                                  : *result->value;
    }));
    thread->setStackSize(1024 * 1024);
    thread->start();
    thread->wait();
    return outcome;
}

} // namespace

Q_DECLARE_METATYPE(ScriptedReply)
Q_DECLARE_METATYPE(Call)

class TestNestedAnswers : public QObject {
    Q_OBJECT

private slots:
    void refusedBeforeAnyStepRecurses_data() {
        QTest::addColumn<Call>("call");
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QStringList>("log");

        const QString tooDeep =
            QStringLiteral("the JSON nests deeper than %1 levels").arg(BoundedJson::maxDepth);
        const Call search = [](QUrl url) { return memberCall(std::move(url), MemberCall::searchMember); };
        const Call detail = [](QUrl url) { return memberCall(std::move(url), MemberCall::getMemberDetail); };
        const Call cancelStamp = [](QUrl url) { return memberCall(std::move(url), MemberCall::cancelStamp); };

        QTest::newRow("sign-in") << Call(signIn)
                                 << ScriptedReply::json(200, R"({"token":"a.b.c","claims":)" + kDeep + "}")
                                 << "로그인 중 오류가 발생했습니다."
                                 << QStringList{"AuthService.login error: " + tooDeep};
        QTest::newRow("search, deep under a text key")
            << search << ScriptedReply::json(200, R"({"memberInfos":[{"cell":)" + kDeep + "}]}")
            << "회원 검색 중 오류가 발생했습니다."
            << QStringList{"MemberService.searchMember error: " + tooDeep};
        QTest::newRow("detail, deep under memo")
            << detail << ScriptedReply::json(200, R"({"stampCount":1,"memo":)" + kDeep + "}")
            << "회원 상세 조회 중 오류가 발생했습니다."
            << QStringList{"MemberService.getMemberDetail error: " + tooDeep};
        QTest::newRow("detail, deep inside a row")
            << detail << ScriptedReply::json(200, R"({"stampLists":[{"memo":)" + kDeep + "}]}")
            << "회원 상세 조회 중 오류가 발생했습니다."
            << QStringList{"MemberService.getMemberDetail error: " + tooDeep};
        QTest::newRow("write call answered 0000 beside a deep value")
            << cancelStamp << ScriptedReply::json(200, R"({"resultCd":"0000","extra":)" + kDeep + "}")
            << "스탬프 취소 중 오류가 발생했습니다."
            << QStringList{"MemberService.cancelStamp error: " + tooDeep};
        // A refused answer's body is only logged: too deep to be read as JSON, it is logged as it came, cut
        // to what a line keeps.
        const QByteArray refusedBody = R"({"resultMsg":)" + kDeep + "}";
        const QString refusedLine = "MemberService.cancelStamp response: " + QString::fromUtf8(refusedBody);
        QTest::newRow("write call refused with a deep body")
            << cancelStamp << ScriptedReply::json(500, refusedBody) << "서버 오류가 발생했습니다. (500)"
            << QStringList{
                   refusedLine.first(kMaskedLineBytes) +
                   QStringLiteral(" [cut: %1 bytes left out]").arg(refusedLine.size() - kMaskedLineBytes)};
        QTest::newRow("version check")
            << Call(versionCheck)
            << ScriptedReply::json(200, R"({"resultCd":"0000","latestVer":"2.0.2","x":)" + kDeep + "}")
            << "ParseError" << QStringList{};
    }
    void refusedBeforeAnyStepRecurses() {
        QFETCH(Call, call);
        QFETCH(ScriptedReply, reply);
        QFETCH(QString, outcome);
        QFETCH(QStringList, log);
        const DiagnosticCapture capture;
        QCOMPARE(onSmallStack(reply, call), outcome);
        QCOMPARE(capture.lines(), log);
    }
};

STAMPDESK_TEST_MAIN(TestNestedAnswers)
#include "test_nested_answers.moc"
