#include "toolkit/snack_bar_host.h"

#include "support/test_main.h"

#include <QAccessible>
#include <QLabel>
#include <QObject>
#include <QSignalSpy>

namespace {

// What assistive technology is told about the bar, as "<show|hide> <role> <name>" lines: Qt's bridges
// report a widget's showing and hiding as it happens (ObjectShow, ObjectHide), reading its name then.
class AccessibleAppearances : public QObject {
public:
    explicit AccessibleAppearances(QWidget* watched) { watched->installEventFilter(this); }

    QStringList lines;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(watched);
            lines << QStringLiteral("%1 %2 %3")
                         .arg(event->type() == QEvent::Show ? "show" : "hide")
                         .arg(iface->role() == QAccessible::Notification ? "notification" : "other")
                         .arg(iface->text(QAccessible::Name));
        }
        return false;
    }
};

} // namespace

class SnackBarHostTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void showDisplaysMessageAtBottomCentre();
    void hidesAfterDuration();
    void messagesShowInTurn();
    void waitingMessagesAreBounded();
    void textIsPlain_data();
    void textIsPlain();
    void followsWindowResize();
    void longMessageWrapsInsideWindow();
    void staysAboveWidgetsAddedLater();
    void everyMessageAppearsAsANotification();

private:
    QLabel* text() const { return m_host->findChild<QLabel*>(QStringLiteral("snackBarText")); }

    QWidget* m_window = nullptr;
    SnackBarHost* m_host = nullptr;
};

void SnackBarHostTest::init() {
    m_window = new QWidget;
    m_window->resize(800, 600);
    m_host = new SnackBarHost(m_window);
    m_window->show();
}

void SnackBarHostTest::cleanup() {
    delete m_window;
    m_window = nullptr;
}

void SnackBarHostTest::showDisplaysMessageAtBottomCentre() {
    QVERIFY(!m_host->isVisible());
    QSignalSpy shown(m_host, &SnackBarHost::shown);
    m_host->show(QStringLiteral("저장했습니다"));
    QVERIFY(m_host->isVisible());
    QVERIFY(m_host->isShowing());
    QCOMPARE(m_host->currentMessage(), QStringLiteral("저장했습니다"));
    QCOMPARE(text()->text(), QStringLiteral("저장했습니다"));
    QVERIFY(text()->isVisible());
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.at(0).at(0).toString(), QStringLiteral("저장했습니다"));
    const QRect bar = m_host->geometry();
    QCOMPARE(bar.center().x(), m_window->rect().center().x());
    QVERIFY(bar.bottom() < m_window->height() && bar.bottom() > m_window->height() - 40);
    QVERIFY(m_host->rect().contains(text()->geometry()));
}

void SnackBarHostTest::hidesAfterDuration() {
    QCOMPARE(m_host->duration(), 4000);
    m_host->setDuration(50);
    QSignalSpy dismissed(m_host, &SnackBarHost::dismissed);
    m_host->show(QStringLiteral("처리했습니다"));
    QVERIFY(m_host->isVisible());
    QTRY_VERIFY(!m_host->isVisible());
    QVERIFY(!m_host->isShowing());
    QVERIFY(m_host->currentMessage().isEmpty());
    QCOMPARE(dismissed.count(), 1);
}

// A message that comes while another shows waits: a refusal followed at once by a success shows both,
// in order, each for its own time.
void SnackBarHostTest::messagesShowInTurn() {
    QSignalSpy shown(m_host, &SnackBarHost::shown);
    QSignalSpy dismissed(m_host, &SnackBarHost::dismissed);
    m_host->show(QStringLiteral("이미 적립된 주문입니다."));
    m_host->show(QStringLiteral("쿠폰이 사용되었습니다."));
    QCoreApplication::processEvents();
    QCOMPARE(m_host->currentMessage(), QStringLiteral("이미 적립된 주문입니다."));
    QCOMPARE(text()->text(), QStringLiteral("이미 적립된 주문입니다."));
    QCOMPARE(m_host->waitingMessages(), QStringList{QStringLiteral("쿠폰이 사용되었습니다.")});
    QCOMPARE(shown.count(), 1);
    QCOMPARE(m_window->findChildren<SnackBarHost*>().size(), 1);

    // The first one's time ends: the second takes the bar, with a full time of its own.
    m_host->setDuration(50);
    m_host->dismiss();
    QCOMPARE(m_host->currentMessage(), QStringLiteral("쿠폰이 사용되었습니다."));
    QVERIFY(m_host->isShowing());
    QVERIFY(m_host->waitingMessages().isEmpty());
    QCOMPARE(dismissed.count(), 0);
    QTRY_VERIFY(!m_host->isShowing());
    QCOMPARE(dismissed.count(), 1);

    m_host->show(QStringLiteral("첫 번째"));
    m_host->show(QStringLiteral("두 번째"));
    m_host->show(QStringLiteral("두 번째"));
    QTRY_COMPARE(dismissed.count(), 2);
    QStringList order;
    for (const QList<QVariant>& signal : std::as_const(shown)) {
        order << signal.at(0).toString();
    }
    QCOMPARE(order, (QStringList{"이미 적립된 주문입니다.", "쿠폰이 사용되었습니다.", "첫 번째", "두 번째",
                                 "두 번째"}));
}

// A burst cannot queue minutes of stale news: past the bound the oldest waiting message gives way;
// the one showing stays.
void SnackBarHostTest::waitingMessagesAreBounded() {
    m_host->show(QStringLiteral("0"));
    QStringList expected;
    for (int i = 1; i <= SnackBarHost::maxWaiting + 2; ++i) {
        m_host->show(QString::number(i));
        expected << QString::number(i);
    }
    QCOMPARE(m_host->currentMessage(), QStringLiteral("0"));
    QCOMPARE(m_host->waitingMessages(), expected.mid(2));
}

void SnackBarHostTest::textIsPlain_data() {
    QTest::addColumn<QString>("message");
    QTest::newRow("tag") << "<b>x</b>";
    QTest::newRow("entity") << "&lt;";
    QTest::newRow("image") << "<img src=\"file:///etc/hosts\">";
}

// A server's sentence is shown as it reads, never taken for markup.
void SnackBarHostTest::textIsPlain() {
    QFETCH(QString, message);
    m_host->show(message);
    QCOMPARE(text()->textFormat(), Qt::PlainText);
    QCOMPARE(text()->text(), message);
}

void SnackBarHostTest::followsWindowResize() {
    m_host->show(QStringLiteral("크기 변경"));
    const int height = m_host->height();
    m_window->resize(1000, 700);
    QTRY_COMPARE(m_host->geometry().center().x(), m_window->rect().center().x());
    QVERIFY(m_host->geometry().bottom() > 700 - 40);
    QCOMPARE(m_host->height(), height);
}

void SnackBarHostTest::longMessageWrapsInsideWindow() {
    m_window->resize(360, 600);
    const QString message = QStringLiteral("아주 긴 메시지입니다. ").repeated(12);
    m_host->show(message);
    QVERIFY(m_host->geometry().left() >= 0);
    QVERIFY(m_host->geometry().right() < m_window->width());
    QVERIFY(m_host->height() > 2 * text()->fontMetrics().height());
    QVERIFY(text()->height() >= text()->heightForWidth(text()->width()));
}

void SnackBarHostTest::staysAboveWidgetsAddedLater() {
    m_host->show(QStringLiteral("위에 표시"));
    auto* screen = new QWidget(m_window);
    screen->setGeometry(m_window->rect());
    screen->show();
    // Direct children are listed bottom to top.
    const QList<QWidget*> stacking = m_window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    QCOMPARE(stacking.last(), m_host);
}

// Screen readers announce a notification as it becomes showing, reading its name (on Linux the AT-SPI
// bridge drops the alert event; tests/e2e/atspi/snack_bar_via_atspi.py checks the bus itself). So
// each message, also one following or repeating the message before it, shows the bar anew.
void SnackBarHostTest::everyMessageAppearsAsANotification() {
    AccessibleAppearances heard(m_host);
    m_host->setDuration(50);

    m_host->show(QStringLiteral("스탬프가 적립되었습니다."));
    m_host->show(QStringLiteral("쿠폰이 사용되었습니다."));
    m_host->show(QStringLiteral("쿠폰이 사용되었습니다."));
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(m_host);
    QCOMPARE(bar->role(), QAccessible::Notification);
    QCOMPARE(bar->text(QAccessible::Name), QStringLiteral("스탬프가 적립되었습니다."));
    QVERIFY(!bar->state().invisible);
    QTRY_VERIFY(!m_host->isShowing());
    QVERIFY(bar->state().invisible);

    QCOMPARE(heard.lines, (QStringList{
                              "show notification 스탬프가 적립되었습니다.",
                              "hide notification 스탬프가 적립되었습니다.",
                              "show notification 쿠폰이 사용되었습니다.",
                              "hide notification 쿠폰이 사용되었습니다.",
                              "show notification 쿠폰이 사용되었습니다.",
                              "hide notification 쿠폰이 사용되었습니다.",
                          }));
}

STAMPDESK_TEST_MAIN(SnackBarHostTest)
#include "tst_snack_bar_host.moc"
