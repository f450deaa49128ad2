#include "app/core/session/auth_notifier.h"
#include "app/core/tasks/task_outcome.h"
#include "app/ui/screens/member_registration_screen_state.h"
#include "support/app_fixture.h"
#include "support/diagnostic_capture.h"
#include "support/scripted_dialog_host.h"
#include "support/scripted_server.h"
#include "support/test_main.h"

#include <QSignalSpy>

// Lets a reply travel through a Qt Test data table: addColumn and QFETCH need the type known to
// the meta-type system. The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(ScriptedReply)

namespace {

// The registration state over a real session holder and member service, talking to a scripted
// server; its snack bars go to a scripted dialog host and its registrations to `registered`.
struct RegistrationFixture {
    ScriptedServer server;
    AppFixture app;
    std::unique_ptr<ProviderContainer> container;
    ScriptedDialogHost dialogs;
    QStringList registered;
    // How many snack bars had been shown when each registration was reported.
    QList<qsizetype> snackBarsAtRegistration;
    // Declared last so that it is destroyed first: it is built from the container's providers and
    // the dialog host, and its callback writes to the two lists above.
    std::unique_ptr<MemberRegistrationScreenState> state;

    explicit RegistrationFixture(bool signedIn = true) {
        if (signedIn) {
            // Stored before the container is made, so the session is already there when the auth
            // provider looks for it. The status still settles later, which is why tests that
            // depend on it wait with QTRY_COMPARE.
            app.storeSession(AppFixture::validToken());
        }
        container = app.makeContainer(server.baseUrl());
        state = std::make_unique<MemberRegistrationScreenState>(
            *container->authProvider(), *container->memberServiceProvider(), dialogs,
            [this](const QString& phone) {
                registered << phone;
                // Taken inside the callback, because the order cannot be told afterwards: 1 means
                // the snack bar was already up, 0 would mean the number was reported first.
                snackBarsAtRegistration << dialogs.snackBars.size();
            });
    }
    AuthStatus status() const { return container->authProvider()->state().status; }
    // One call per character, as the keypad makes them, so the length limit and the change signal
    // apply to each digit separately.
    void type(const QString& digits) {
        for (const QChar digit : digits) {
            state->onDigitPressed(QString(digit));
        }
    }
};

const QByteArray kAccepted = R"({"resultCd":"0000","resultMsg":"등록되었습니다"})";

} // namespace

class TestMemberRegistrationScreenState : public QObject {
    Q_OBJECT

    DiagnosticCapture m_log;

private slots:
    // The rule itself, including what the keypad can never type.
    void phoneRegex_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matches");
        QTest::newRow("010") << "01012345678" << true;
        QTest::newRow("019") << "01998765432" << true;
        QTest::newRow("012") << "01212345678" << false;
        QTest::newRow("ten digits") << "0101234567" << false;
        QTest::newRow("twelve digits") << "010123456789" << false;
        // In Perl-style patterns a plain $ also matches just before a final newline, so a rule
        // that ended in it would accept this row.
        QTest::newRow("trailing newline") << "01012345678\n" << false;
        QTest::newRow("leading newline") << "\n01012345678" << false;
        // Fails if the pattern is ever given the multiline option, where ^ also matches after a
        // line break.
        QTest::newRow("second line") << "x\n01012345678" << false;
        QTest::newRow("with hyphens") << "010-1234-5678" << false;
        // Both this row and the next have eleven characters that Unicode counts as digits; only
        // ASCII digits may pass.
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("010١٢٣٤٥٦٧٨") << false;
        QTest::newRow("full-width digits") << QStringLiteral("010１２３４５６７８") << false;
    }
    void phoneRegex() {
        QFETCH(QString, text);
        QFETCH(bool, matches);
        // match() searches for the pattern anywhere in the text, so the whole-text rule must come
        // from the pattern's own anchors. Without them the twelve-digit row would match on its
        // first eleven digits.
        QCOMPARE(MemberRegistrationScreenState::phoneRegex().match(text).hasMatch(), matches);
    }

    void validity_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        for (const char* prefix : {"010", "011", "016", "017", "018", "019"}) {
            QTest::addRow("%s", prefix) << QString::fromLatin1(prefix) + "12345678" << true;
        }
        // These lie between accepted prefixes, so the rule cannot be shortened to the range 010 to
        // 019.
        for (const char* prefix : {"012", "013", "014", "015"}) {
            QTest::addRow("%s", prefix) << QString::fromLatin1(prefix) + "12345678" << false;
        }
        QTest::newRow("020") << "02012345678" << false;
        QTest::newRow("110") << "11012345678" << false;
        QTest::newRow("ten digits") << "0101234567" << false;
        QTest::newRow("nothing") << "" << false;
    }
    void validity() {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        RegistrationFixture f;
        f.type(typed);
        // Checked before validity, so that an invalid result is known to come from the rule and
        // not from a digit lost while typing.
        QCOMPARE(f.state->digits(), typed);
        QCOMPARE(f.state->isValid(), valid);
    }

    void aTwelfthDigitIsIgnored() {
        RegistrationFixture f;
        QSignalSpy changed(f.state.get(), &MemberRegistrationScreenState::changed);
        f.type(QStringLiteral("01012345678"));
        // One signal for each accepted digit. The count stays at 11 after the extra key, so an
        // ignored digit does not announce a change either.
        QCOMPARE(changed.count(), 11);
        f.state->onDigitPressed(QStringLiteral("9"));
        QCOMPARE(f.state->digits(), QStringLiteral("01012345678"));
        QCOMPARE(changed.count(), 11);
        QVERIFY(f.state->isValid());
    }

    void backspaceAndClear() {
        RegistrationFixture f;
        // On an empty number both keys do nothing, and the number stays empty.
        f.state->onBackspace();
        QCOMPARE(f.state->digits(), QString());
        f.state->onClear();
        QCOMPARE(f.state->digits(), QString());
        f.type(QStringLiteral("0101"));
        f.state->onBackspace();
        QCOMPARE(f.state->digits(), QStringLiteral("010"));
        f.state->onClear();
        QCOMPARE(f.state->digits(), QString());
    }

    void anInvalidNumberIsNotSent() {
        RegistrationFixture f;
        // Waiting for the session first rules out the missing token as the reason why nothing is
        // sent.
        QTRY_COMPARE(f.status(), AuthStatus::authenticated);
        f.type(QStringLiteral("0121234567"));
        auto call = startTask(f.state->onRegister());
        // A plain check without waiting: for an invalid number the task has already finished when
        // startTask returns.
        QVERIFY(call->done);
        QVERIFY(!f.state->isLoading());
        QVERIFY(f.dialogs.snackBars.isEmpty());
        QCOMPARE(f.server.requests().size(), 0);
    }

    void withoutATokenNothingIsSent() {
        RegistrationFixture f(false);
        QTRY_COMPARE(f.status(), AuthStatus::unauthenticated);
        f.type(QStringLiteral("01012345678"));
        // Created after the typing, so the eleven signals from the digits are not in the count
        // below.
        QSignalSpy changed(f.state.get(), &MemberRegistrationScreenState::changed);
        auto call = startTask(f.state->onRegister());
        QTRY_VERIFY(call->done);
        QCOMPARE(f.dialogs.snackBars, QStringList{MemberRegistrationScreenState::kNoToken});
        QVERIFY(!f.state->isLoading());
        QCOMPARE(changed.count(), 2); // loading, then not
        QCOMPARE(f.state->digits(), QStringLiteral("01012345678"));
        QVERIFY(f.registered.isEmpty());
        // Runs the event loop a little longer, so that a request sent late would still reach the
        // server before the count is read.
        QTest::qWait(50);
        QCOMPARE(f.server.requests().size(), 0);
    }

    // What the server answers decides the snack bar; only a success reports the number, after its
    // snack bar. The typed number stays either way.
    void outcomes_data() {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QString>("snackBar");
        QTest::addColumn<bool>("registers");
        QTest::newRow("registered") << ScriptedReply::json(200, kAccepted) << "회원이 등록되었습니다."
                                    << true;
        // This code has a text of its own, which replaces the message the server sent.
        QTest::newRow("already a member")
            << ScriptedReply::json(200, R"({"resultCd":"9999","resultMsg":"중복"})")
            << "이미 가입된 회원입니다." << false;
        QTest::newRow("refused with a message")
            << ScriptedReply::json(200, R"({"resultCd":"0001","resultMsg":"Exception: 점검 중"})")
            << "Exception: 점검 중" << false; // only the text form's own prefix goes
        // With no resultMsg to show, a fixed text takes its place.
        QTest::newRow("refused without a message")
            << ScriptedReply::json(200, R"({"resultCd":"0001"})") << "회원 등록에 실패했습니다." << false;
        QTest::newRow("server error")
            << ScriptedReply::json(500, "{}") << "서버 오류가 발생했습니다. (500)" << false;
    }
    void outcomes() {
        QFETCH(ScriptedReply, reply);
        QFETCH(QString, snackBar);
        QFETCH(bool, registers);
        RegistrationFixture f;
        QTRY_COMPARE(f.status(), AuthStatus::authenticated);
        // Held back so that the checks before the release see the call still running.
        f.server.enqueue(std::move(reply).heldUntilReleased());
        f.type(QStringLiteral("01612345678"));

        auto call = startTask(f.state->onRegister());
        // Already true when startTask returns, before the event loop has run again.
        QVERIFY(f.state->isLoading());
        // A held reply means the request has arrived, so reading the first request below is valid.
        QTRY_COMPARE(f.server.heldReplies(), 1);
        QCOMPARE(f.server.requests().first().path(), QStringLiteral("/api/Member/AddTempMember"));
        // Compared byte for byte, so the order of the keys and the absence of spaces count as
        // well.
        QCOMPARE(f.server.requests().first().body, QByteArray(R"({"hp":"01612345678","joinType":"PC"})"));
        QCOMPARE(f.server.requests().first().header("Authorization"),
                 "Bearer " + AppFixture::validToken().toUtf8());
        QVERIFY(f.dialogs.snackBars.isEmpty());

        f.server.releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(call->done, 5000);
        // Refusals and the 500 end the task normally too; they reach the worker through the snack
        // bar, not as an error of the task.
        QCOMPARE(call->errorText(), QString());
        QCOMPARE(f.dialogs.snackBars, QStringList{snackBar});
        QVERIFY(!f.state->isLoading());
        QCOMPARE(f.state->digits(), QStringLiteral("01612345678"));
        if (registers) {
            QCOMPARE(f.registered, QStringList{QStringLiteral("01612345678")});
            QCOMPARE(f.snackBarsAtRegistration, QList<qsizetype>{1});
        } else {
            QVERIFY(f.registered.isEmpty());
        }
    }

    // A worker who changes the number while the call runs is still sent on with the number that
    // was registered, not the one on display.
    void theRegisteredNumberIsReportedNotTheDisplayedOne() {
        RegistrationFixture f;
        QTRY_COMPARE(f.status(), AuthStatus::authenticated);
        f.server.enqueue(ScriptedReply::json(200, kAccepted).heldUntilReleased());
        f.type(QStringLiteral("01012345678"));
        auto call = startTask(f.state->onRegister());
        QTRY_COMPARE(f.server.heldReplies(), 1);

        // The keypad stays live during the call.
        f.state->onClear();
        // Seven digits, so the display holds neither the number that was sent nor a valid one when
        // the answer comes.
        f.type(QStringLiteral("0109999"));
        QCOMPARE(f.state->digits(), QStringLiteral("0109999"));
        QVERIFY(f.state->isLoading());

        f.server.releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(call->done, 5000);
        QCOMPARE(f.registered, QStringList{QStringLiteral("01012345678")});
        // Success does not clear or restore the display: what was typed during the call stays.
        QCOMPARE(f.state->digits(), QStringLiteral("0109999"));
        QVERIFY(!f.state->isLoading());
    }

    // Leaving the destination while the call runs: its outcome shows nowhere.
    void leavingDuringTheCallShowsNothing_data() {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::newRow("success") << ScriptedReply::json(200, kAccepted);
        // With the state still alive this code would show the snack bar for an existing member, so
        // the empty list below means something.
        QTest::newRow("failure") << ScriptedReply::json(200, R"({"resultCd":"9999"})");
    }
    void leavingDuringTheCallShowsNothing() {
        QFETCH(ScriptedReply, reply);
        RegistrationFixture f;
        QTRY_COMPARE(f.status(), AuthStatus::authenticated);
        f.server.enqueue(std::move(reply).heldUntilReleased());
        f.type(QStringLiteral("01012345678"));
        auto call = startTask(f.state->onRegister());
        QTRY_COMPARE(f.server.heldReplies(), 1);

        // Destroys the state while its task is still waiting for the reply. The dialog host and
        // the list of registered numbers belong to the fixture and outlive it, so they can still
        // be checked afterwards.
        f.state.reset();
        f.server.releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(call->done, 5000);
        QCOMPARE(call->errorText(), QString());
        QVERIFY(f.dialogs.snackBars.isEmpty());
        QVERIFY(f.registered.isEmpty());
    }
};

// The .moc include after this line brings in the meta-object code for a Q_OBJECT class defined in
// a .cpp file. It is named after the file, so renaming one means changing the other.
STAMPDESK_TEST_MAIN(TestMemberRegistrationScreenState)
#include "test_member_registration_screen_state.moc"
