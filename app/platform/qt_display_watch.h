#pragma once

#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>

class QScreen;
class QWidget;

// Tells when a top-level widget's window has moved to another screen (QWindow::screenChanged), or when
// its screen has changed its geometry, its available geometry or its logical DPI (the monitor's scale
// was changed, or the taskbar moved). Several of them in one turn of the event loop are told once, after
// Qt has applied them all, so the window's geometry is then the new one. Lives as a child of the widget,
// so it goes with it.
class QtDisplayWatch final : public QObject {
public:
    // `window` must be a top-level widget with its native window created.
    QtDisplayWatch(QWidget* window, std::function<void()> onChange);

    void setHandler(std::function<void()> onChange) { m_onChange = std::move(onChange); }

private:
    void watchScreen(QScreen* screen);

    std::function<void()> m_onChange;
    QList<QMetaObject::Connection> m_screenConnections;
    QTimer m_coalesce;
};
