#include "app/platform/qt_display_watch.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>

QtDisplayWatch::QtDisplayWatch(QWidget* window, std::function<void()> onChange)
    : QObject(window)
    , m_onChange(std::move(onChange)) {
    m_coalesce.setSingleShot(true);
    m_coalesce.setInterval(0);
    connect(&m_coalesce, &QTimer::timeout, this, [this] {
        if (m_onChange) {
            m_onChange();
        }
    });
    QWindow* handle = window->windowHandle();
    connect(handle, &QWindow::screenChanged, this, [this](QScreen* screen) {
        watchScreen(screen);
        m_coalesce.start();
    });
    watchScreen(handle->screen());
}

void QtDisplayWatch::watchScreen(QScreen* screen) {
    for (const QMetaObject::Connection& connection : std::as_const(m_screenConnections)) {
        disconnect(connection);
    }
    m_screenConnections.clear();
    if (!screen) {
        return;
    }
    const auto changed = [this] { m_coalesce.start(); };
    m_screenConnections = {
        connect(screen, &QScreen::geometryChanged, this, changed),
        connect(screen, &QScreen::availableGeometryChanged, this, changed),
        connect(screen, &QScreen::logicalDotsPerInchChanged, this, changed),
    };
}
