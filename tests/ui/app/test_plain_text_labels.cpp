#include "app/core/session/auth_notifier.h"
#include "app/core/tasks/task_outcome.h"
#include "app/ui/app_routes.h"
#include "app/ui/components/member_detail_panel.h"
#include "app/ui/components/window_dialog_host.h"
#include "app/ui/screens/home_screen.h"
#include "app/ui/screens/login_screen.h"
#include "app/ui/screens/update_required_screen.h"
#include "support/app_fixture.h"
#include "support/scripted_dialog_host.h"
#include "support/scripted_url_opener.h"
#include "support/test_main.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/snack_bar_host.h"

#include <QLabel>

namespace {

// What a person reads on `label`: the text itself, not markup made of it.
void verifyPlain(const QLabel* label, const QString& expected) {
    QVERIFY(label);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->text(), expected);
}

} // namespace

// Text from the server (messages, coupon names, memos, the shop's name, versions) or from the user
// shows as it reads wherever the program puts it: a tag or an entity in it is text.
class TestPlainTextLabels : public QObject {
    Q_OBJECT

private slots:
    void textIsShownAsItReads_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("tag") << "<b>x</b>";
        QTest::newRow("entity") << "&lt;";
        QTest::newRow("image") << "<img src=\"file:///etc/hosts\">";
        QTest::newRow("link") << "<a href=\"https://example.com\">쿠폰</a>";
    }

    void textIsShownAsItReads() {
        QFETCH(QString, text);

        // The window's snack bar and questions (a coupon's name is part of a row question).
        QWidget window;
        window.resize(854, 640);
        auto* snackBars = new SnackBarHost(&window);
        WindowDialogHost dialogs(&window, snackBars);
        window.show();
        dialogs.showSnackBar(text);
        verifyPlain(snackBars->findChild<QLabel*>(QStringLiteral("snackBarText")), text);
        auto answer = startTask(dialogs.confirm(text, text + QStringLiteral("을 사용하시겠습니까?")));
        auto* overlay = window.findChild<ModalOverlay*>();
        QVERIFY(overlay);
        verifyPlain(overlay->findChild<QLabel*>(QStringLiteral("modalTitle")), text);
        verifyPlain(overlay->findChild<QLabel*>(QStringLiteral("modalMessage")),
                    text + QStringLiteral("을 사용하시겠습니까?"));
        dialogs.dismissQuestions();
        QTRY_VERIFY(answer->done);

        // The detail panel's number and its error.
        ScriptedDialogHost scripted;
        AppFixture fixture;
        MemberDetailPanel panel(scripted, *fixture.clock, {});
        MemberDetailPanel::Inputs inputs;
        inputs.member = {text, QStringLiteral("M1")};
        inputs.errorMessage = text;
        panel.setInputs(inputs);
        panel.show();
        verifyPlain(panel.findChild<QLabel*>(QStringLiteral("memberCell")), text);
        verifyPlain(panel.findChild<QWidget*>(QStringLiteral("detailError"))
                        ->findChild<QLabel*>(QStringLiteral("noticeText")),
                    text);

        // The shop's name, from the token.
        fixture.storeSession(AppFixture::validToken({{"shopnm", text.toStdString()}}));
        auto container = fixture.makeContainer();
        QTRY_COMPARE(container->authProvider()->state().status, AuthStatus::authenticated);
        HomeScreen home(screenServices(*container, scripted));
        verifyPlain(home.findChild<QLabel*>(QStringLiteral("shopBadgeText")),
                    text + QStringLiteral(" (S001)"));

        // The latest version the server announced.
        UpdateRequiredScreen update(QStringLiteral("2.0.1"), text, QStringLiteral("https://example.com"),
                                    std::make_shared<ScriptedUrlOpener>());
        const QList<QLabel*> values = update.findChildren<QLabel*>(QStringLiteral("versionValue"));
        QCOMPARE(values.size(), 2);
        verifyPlain(values.at(1), QStringLiteral("v") + text);
    }

    // The sign-in screen's message box and field errors: whatever they are given shows as text.
    void loginLabelsArePlain() {
        AppFixture fixture;
        auto container = fixture.makeContainer();
        LoginScreen login(*container->authProvider());
        for (const char* name : {"loginMessage", "idError", "passwordError"}) {
            auto* label = login.findChild<QLabel*>(QString::fromLatin1(name));
            QVERIFY2(label, name);
            QCOMPARE(label->textFormat(), Qt::PlainText);
        }
    }
};

STAMPDESK_APP_TEST_MAIN(TestPlainTextLabels)
#include "test_plain_text_labels.moc"
