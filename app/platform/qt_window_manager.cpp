#include "app/platform/qt_window_manager.h"

#include "app/platform/qt_display_query.h"
#include "app/platform/qt_display_watch.h"

#include <QScreen>

namespace {

QSize wholePixels(QSizeF size) {
    return {qRound(size.width()), qRound(size.height())};
}

// What the frame adds to the content area: its width and height together, (0, 0) for a window the
// platform does not frame.
QSize frameExtent(const QWidget& window) {
    return (window.frameGeometry().size() - window.size()).expandedTo(QSize(0, 0));
}

} // namespace

QtWindowManager::QtWindowManager(QWidget* window)
    : m_window(window) {}

void QtWindowManager::ensureInitialized() {
    // Asking for the native handle is how a widget is made to create its native window.
    if (m_window) {
        m_window->winId();
    }
}

void QtWindowManager::waitUntilReadyToShow() {
    // The native window exists once ensureInitialized() has run; polishing now applies the style
    // before the first paint instead of during show().
    if (m_window) {
        m_window->ensurePolished();
    }
}

bool QtWindowManager::isFullScreen() const {
    return m_window && m_window->isFullScreen();
}

void QtWindowManager::setFullScreen(bool fullScreen) {
    if (!m_window) {
        return;
    }
    if (fullScreen) {
        m_window->setWindowState(m_window->windowState() | Qt::WindowFullScreen);
    } else {
        clearState(Qt::WindowFullScreen);
    }
}

bool QtWindowManager::isMaximized() const {
    return m_window && m_window->isMaximized();
}

void QtWindowManager::unmaximize() {
    clearState(Qt::WindowMaximized);
}

bool QtWindowManager::isMinimized() const {
    return m_window && m_window->isMinimized();
}

void QtWindowManager::restore() {
    clearState(Qt::WindowMinimized);
}

QRectF QtWindowManager::bounds() const {
    if (!m_window) {
        return {};
    }
    return QRectF(m_window->frameGeometry());
}

void QtWindowManager::setSize(QSizeF size) {
    if (m_window) {
        m_window->resize(wholePixels(size) - frameExtent(*m_window));
    }
}

void QtWindowManager::setPosition(QPointF position) {
    if (m_window) {
        m_window->move(qRound(position.x()), qRound(position.y()));
    }
}

void QtWindowManager::setMinimumSize(QSizeF size) {
    if (m_window) {
        m_window->setMinimumSize((wholePixels(size) - frameExtent(*m_window)).expandedTo(QSize(0, 0)));
    }
}

QSizeF QtWindowManager::minimumSize() const {
    return m_window ? QSizeF(m_window->minimumSize() + frameExtent(*m_window)) : QSizeF();
}

void QtWindowManager::setTitle(QString title) {
    if (m_window) {
        m_window->setWindowTitle(title);
    }
}

void QtWindowManager::show(bool inactive) {
    if (!m_window) {
        return;
    }
    m_window->setAttribute(Qt::WA_ShowWithoutActivating, inactive);
    m_window->show();
    if (!inactive) {
        m_window->raise();
        m_window->activateWindow();
    }
}

void QtWindowManager::focus() {
    // Keyboard focus for the window as a whole; which child holds it inside stays the window's own
    // business, so a screen that has already focused a field keeps it.
    if (m_window) {
        m_window->activateWindow();
    }
}

double QtWindowManager::devicePixelRatio() const {
    return m_window ? m_window->devicePixelRatioF() : 1.0;
}

std::optional<DisplayInfo> QtWindowManager::currentDisplay() const {
    const QScreen* screen = m_window ? m_window->screen() : nullptr;
    if (!screen) {
        return std::nullopt;
    }
    return displayInfoOf(*screen);
}

void QtWindowManager::setDisplayChangedHandler(std::function<void()> handler) {
    if (!m_window || (!handler && !m_displayWatch)) {
        return;
    }
    if (m_displayWatch) {
        m_displayWatch->setHandler(std::move(handler));
        return;
    }
    // The watch follows the native window's screen, so the window must have one.
    m_window->winId();
    m_displayWatch = new QtDisplayWatch(m_window, std::move(handler));
}

void QtWindowManager::clearState(Qt::WindowState state) {
    if (m_window && (m_window->windowState() & state)) {
        m_window->setWindowState(m_window->windowState() & ~state);
    }
}
