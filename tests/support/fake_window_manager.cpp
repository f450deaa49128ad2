#include "support/fake_window_manager.h"

namespace {

// Keeps log entries short and stable: 854.0 becomes "854" and 533.5 stays "533.5".
QString number(qreal value) {
    return QString::number(value, 'g', 12);
}

const QStringList queries{"isFullScreen", "isMaximized",      "isMinimized",   "bounds",
                          "minimumSize",  "devicePixelRatio", "currentDisplay"};

} // namespace

QStringList FakeWindowManager::requests() const {
    QStringList asked;
    for (const QString& call : m_calls) {
        if (!queries.contains(call)) {
            asked.append(call);
        }
    }
    return asked;
}

void FakeWindowManager::ensureInitialized() {
    record(QStringLiteral("ensureInitialized"));
    initialized = true;
}

void FakeWindowManager::waitUntilReadyToShow() {
    record(QStringLiteral("waitUntilReadyToShow"));
    readyToShow = true;
}

bool FakeWindowManager::isFullScreen() const {
    record(QStringLiteral("isFullScreen"));
    return fullScreen;
}

void FakeWindowManager::setFullScreen(bool value) {
    record(QStringLiteral("setFullScreen %1").arg(value ? u"true" : u"false"));
    fullScreen = value;
}

bool FakeWindowManager::isMaximized() const {
    record(QStringLiteral("isMaximized"));
    return maximized;
}

// Clears the flag only; rect keeps its size, as it does in restore().
void FakeWindowManager::unmaximize() {
    record(QStringLiteral("unmaximize"));
    maximized = false;
}

bool FakeWindowManager::isMinimized() const {
    record(QStringLiteral("isMinimized"));
    return minimized;
}

void FakeWindowManager::restore() {
    record(QStringLiteral("restore"));
    minimized = false;
}

QRectF FakeWindowManager::bounds() const {
    record(QStringLiteral("bounds"));
    return rect;
}

void FakeWindowManager::setSize(QSizeF size) {
    record(QStringLiteral("setSize %1x%2").arg(number(size.width()), number(size.height())));
    // Each side is raised separately: with a minimum of 800x600, asking for 640x700 gives 800x700,
    // though the log says 640x700.
    rect.setSize(size.expandedTo(minimum));
}

void FakeWindowManager::setPosition(QPointF position) {
    record(QStringLiteral("setPosition %1,%2").arg(number(position.x()), number(position.y())));
    rect.moveTopLeft(position);
}

void FakeWindowManager::setMinimumSize(QSizeF size) {
    record(QStringLiteral("setMinimumSize %1x%2").arg(number(size.width()), number(size.height())));
    minimum = size;
    // A larger minimum grows the window at once: 1280x720 with a minimum of 1400x600 becomes
    // 1400x720. A smaller one never shrinks it.
    rect.setSize(rect.size().expandedTo(minimum));
}

QSizeF FakeWindowManager::minimumSize() const {
    record(QStringLiteral("minimumSize"));
    return minimum;
}

void FakeWindowManager::setTitle(QString value) {
    record(QStringLiteral("setTitle ") + value);
    title = value;
}

void FakeWindowManager::show(bool inactive) {
    record(inactive ? QStringLiteral("show inactive") : QStringLiteral("show active"));
    shown = true;
    // Showing inactive also clears an earlier active state; focused is left to focus().
    active = !inactive;
}

void FakeWindowManager::focus() {
    record(QStringLiteral("focus"));
    focused = true;
}

double FakeWindowManager::devicePixelRatio() const {
    record(QStringLiteral("devicePixelRatio"));
    return pixelRatio;
}

std::optional<DisplayInfo> FakeWindowManager::currentDisplay() const {
    record(QStringLiteral("currentDisplay"));
    return display;
}

void FakeWindowManager::setDisplayChangedHandler(std::function<void()> handler) {
    record(QStringLiteral("setDisplayChangedHandler"));
    displayChanged = std::move(handler);
}

void FakeWindowManager::moveToDisplay(const DisplayInfo& newDisplay) {
    display = newDisplay;
    if (displayChanged) {
        displayChanged();
    }
}
