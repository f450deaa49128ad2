#include "toolkit/natural_height_frame.h"

#include "support/test_main.h"

#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// A column 400 high: a block of 300, then a button 48 high, 16 above the column's bottom edge.
QWidget* column() {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(36);
    auto* block = new QWidget(content);
    block->setFixedHeight(300);
    layout->addWidget(block);
    auto* button = new QPushButton(QStringLiteral("검색"), content);
    button->setObjectName(QStringLiteral("button"));
    button->setFixedHeight(48);
    layout->addWidget(button);
    return content;
}

struct Shown {
    QWidget window;
    NaturalHeightFrame* frame = new NaturalHeightFrame(column(), &window);

    explicit Shown(int height) {
        frame->setGeometry(0, 0, 300, height);
        window.resize(300, height);
        window.show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(&window)); }();
    }
    QWidget* button() const { return frame->content()->findChild<QWidget*>(QStringLiteral("button")); }
    // Where the content's top stands in the frame's visible part.
    int contentTop() const { return frame->content()->mapTo(frame->viewport(), QPoint(0, 0)).y(); }
};

} // namespace

class NaturalHeightFrameTest : public QObject {
    Q_OBJECT

private slots:
    // Room to spare: the column at its natural height, centred, nothing to scroll.
    void centredWhenItFits() {
        Shown shown(600);
        QCOMPARE(shown.frame->contentHeight(), 400);
        QCOMPARE(shown.frame->content()->height(), 400);
        QCOMPARE(shown.contentTop(), 100);
        QCOMPARE(shown.frame->verticalScrollBar()->maximum(), 0);
    }

    // Lower than the column: never squeezed; shown from its middle, and scrolls to either end.
    void lowerScrollsFromTheMiddle() {
        Shown shown(300);
        QCOMPARE(shown.frame->content()->height(), 400);
        QCOMPARE(shown.frame->verticalScrollBar()->maximum(), 100);
        QCOMPARE(shown.contentTop(), -50);
        shown.frame->verticalScrollBar()->setValue(100);
        QCOMPARE(shown.contentTop(), -100);

        // A new height shows the middle again.
        shown.frame->resize(300, 320);
        QCOMPARE(shown.contentTop(), -40);
    }

    // The part kept in view is shown whole when the middle would cut it, once laid out.
    void theKeptPartComesIntoView() {
        Shown shown(300);
        shown.frame->setKeptInView(shown.button());
        QTRY_COMPARE(shown.contentTop(), -(400 - 16 - 300));
        const QRect button(shown.button()->mapTo(shown.frame->viewport(), QPoint(0, 0)),
                           shown.button()->size());
        QVERIFY(shown.frame->viewport()->rect().contains(button));
    }
};

STAMPDESK_TEST_MAIN(NaturalHeightFrameTest)
#include "tst_natural_height_frame.moc"
