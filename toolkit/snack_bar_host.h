#pragma once

#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>

class QLabel;

// Brief messages at the bottom of a window: a dark rounded bar with white text, centred horizontally.
// Messages show one after another, each for duration(): one that arrives while another shows waits
// its turn, so an outcome is never hidden by the next one (a refusal followed by a success shows
// both). Identical messages are not merged: each stands for an outcome of its own. At most
// maxWaiting() wait; beyond that the oldest waiting one is dropped, so a burst cannot keep the bar
// busy for minutes with news that has gone stale. The bar follows the window's size and stays above
// its other children; it lets mouse clicks through to what lies beneath. Text shows as plain text,
// never as markup.
//
// Screen readers get it as a notification named by its message, which they announce as it appears;
// every message, also one that follows or repeats the message before it, appears anew.
class SnackBarHost : public QWidget {
    Q_OBJECT

public:
    static constexpr int defaultDurationMs = 4000;
    static constexpr int maxWaiting = 4;

    explicit SnackBarHost(QWidget* window);

    // Deliberately hides QWidget::show(): the bar only appears with a message. Shows `message` now
    // when the bar is free, otherwise after the messages before it.
    void show(const QString& message);
    // Ends the message showing now; the next waiting one, if any, takes its place.
    void dismiss();

    QString currentMessage() const { return m_message; }
    // The messages still to show, oldest first.
    const QList<QString>& waitingMessages() const { return m_waiting; }
    // True from show() until the bar hides, even while the window itself is not on screen.
    bool isShowing() const { return !isHidden(); }

    int duration() const { return m_timer.interval(); }
    void setDuration(int milliseconds);

signals:
    void shown(const QString& message);
    // The bar hid with nothing left to show.
    void dismissed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void display(const QString& message);
    void reposition();

    QWidget* m_window;
    QLabel* m_label;
    QTimer m_timer;
    QString m_message;
    QList<QString> m_waiting;
};
