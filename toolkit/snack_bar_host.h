#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

class QLabel;

// Brief messages at the bottom of a window, one at a time: a dark rounded bar with white text,
// centred horizontally, that hides itself after duration(). A new message replaces the one showing
// and starts the time again. The bar follows the window's size and stays above its other children;
// it lets mouse clicks through to what lies beneath.
//
// Screen readers get it as a notification named by its message, which they announce as it appears;
// every message, also one that replaces or repeats the message showing, appears anew.
class SnackBarHost : public QWidget {
    Q_OBJECT

public:
    static constexpr int defaultDurationMs = 4000;

    explicit SnackBarHost(QWidget* window);

    // Deliberately hides QWidget::show(): the bar only appears with a message.
    void show(const QString& message);
    void dismiss();

    QString currentMessage() const { return m_message; }
    // True from show() until the bar hides, even while the window itself is not on screen.
    bool isShowing() const { return !isHidden(); }

    int duration() const { return m_timer.interval(); }
    void setDuration(int milliseconds);

signals:
    void shown(const QString& message);
    void dismissed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void reposition();

    QWidget* m_window;
    QLabel* m_label;
    QTimer m_timer;
    QString m_message;
};
