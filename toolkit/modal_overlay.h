#pragma once

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QHBoxLayout;

// A modal question over a window: the window's whole area under a dimmed backdrop, and in its middle
// a card with a title, a message, optional content and a row of buttons at the bottom right.
//
// It completes once: with the answer of the button pressed, or with nothing (an invalid QVariant)
// when it is dismissed by a click on the backdrop (except within the double-click interval after it
// opened: that press is the second half of the double-click that opened it), by Escape, by dismiss(), or by
// going away with its window. Keyboard focus stays inside the card while it is open (Tab cycles through the
// card's controls, Return presses the focused button), and nothing beneath it can be clicked. It hides as it
// completes and deletes itself afterwards.
//
//     auto* overlay = new ModalOverlay(window);
//     overlay->setTitle(title);
//     overlay->setMessage(message);
//     overlay->addButton(u"취소"_s, u"dialogCancelButton"_s, ModalOverlay::ButtonStyle::text, false);
//     overlay->addButton(u"확인"_s, u"dialogConfirmButton"_s, ModalOverlay::ButtonStyle::filled, true);
//     const QVariant answer = co_await askModal(overlay); // invalid when dismissed
class ModalOverlay : public QWidget {
    Q_OBJECT

public:
    enum class ButtonStyle { text, filled, outlined };

    // Covers `window` (any widget: the overlay follows its size and stays above its other children).
    explicit ModalOverlay(QWidget* window);
    // Completes as dismissed if nothing answered yet.
    ~ModalOverlay() override;

    void setTitle(const QString& title);
    void setMessage(const QString& message);
    // Placed between the message and the buttons; the overlay takes it over.
    void setContent(QWidget* content);

    // A button, in the row from left to right, that completes the overlay with `answer`. The function
    // form works the answer out when the button is pressed (the value a wheel stands on, say).
    QPushButton* addButton(const QString& text, const QString& objectName, ButtonStyle style,
                           std::function<QVariant()> answer);
    QPushButton* addButton(const QString& text, const QString& objectName, ButtonStyle style,
                           QVariant answer);

    // Shows the overlay above everything else in the window and moves focus to the first control in
    // the card. askModal() opens it for you.
    void open();
    void complete(const QVariant& answer);
    void dismiss();
    bool isFinished() const { return m_finished; }
    // Whether a press on the backdrop dismisses it now: once the double-click interval has passed
    // since it opened.
    bool takesBackdropPresses() const;

    QWidget* card() const { return m_card; }

signals:
    // Emitted once; an invalid answer means the question was dismissed.
    void finished(const QVariant& answer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void reposition();
    void keepFocusInside(QWidget* now);
    bool holds(const QWidget* widget) const;
    // A control of the card that Tab can move to now.
    bool isTabStop(const QWidget* widget) const;
    QWidget* firstFocusable() const;

    QPointer<QWidget> m_window;
    QWidget* m_card;
    QVBoxLayout* m_cardLayout;
    QLabel* m_title;
    QLabel* m_message;
    QHBoxLayout* m_buttonRow;
    QList<QPushButton*> m_buttons;
    QPointer<QWidget> m_focusBefore;
    QMetaObject::Connection m_focusWatch;
    QElapsedTimer m_opened;
    bool m_finished = false;
};

// Opens `overlay` and completes with its answer: the pressed button's, or an invalid QVariant when it
// was dismissed or went away. Holds nothing of the overlay but a guarded pointer, so the overlay and
// its window may be destroyed while this waits.
QCoro::Task<QVariant> askModal(ModalOverlay* overlay);
