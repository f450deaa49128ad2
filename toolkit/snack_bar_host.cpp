#include "toolkit/snack_bar_host.h"

#include "toolkit/accessible_control.h"
#include "toolkit/theme.h"

#include <QAccessible>
#include <QEvent>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace {

constexpr QRgb barColor = 0xFF323232;
constexpr int cornerRadius = 8;
constexpr int horizontalPadding = 16;
constexpr int verticalPadding = 14;
constexpr int windowMargin = 24;
constexpr int minBarWidth = 288;
constexpr int maxBarWidth = 600;

} // namespace

SnackBarHost::SnackBarHost(QWidget* window)
    : QWidget(window)
    , m_window(window)
    , m_label(new QLabel(this)) {
    setObjectName(QStringLiteral("snackBar"));
    // A notification named by its message: what screen readers announce when one appears.
    AccessibleControl::describe(this, {.role = QAccessible::Notification});
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setObjectName(QStringLiteral("snackBarText"));
    m_label->setWordWrap(true);
    // Server sentences are shown as they are: a tag or an entity in one is text, not markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(Theme::font(14));
    QPalette labelPalette = m_label->palette();
    labelPalette.setColor(QPalette::WindowText, Qt::white);
    m_label->setPalette(labelPalette);

    m_timer.setSingleShot(true);
    m_timer.setInterval(defaultDurationMs);
    connect(&m_timer, &QTimer::timeout, this, &SnackBarHost::dismiss);

    window->installEventFilter(this);
    hide();
}

void SnackBarHost::show(const QString& message) {
    if (!isHidden()) {
        if (m_waiting.size() >= maxWaiting) {
            m_waiting.removeFirst();
        }
        m_waiting.append(message);
        return;
    }
    display(message);
}

void SnackBarHost::display(const QString& message) {
    // Screen readers announce a notification as it appears (on Linux the AT-SPI bridge passes on its
    // showing, not the alert below), so a message that follows another appears anew: the bar hides
    // under the old name and shows under the new one. Both happen before the next paint: nothing
    // flickers.
    if (!isHidden()) {
        hide();
    }
    m_message = message;
    m_label->setText(message);
    setAccessibleName(message);
    reposition();
    QWidget::show();
    raise();
    m_timer.start();
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    emit shown(message);
}

void SnackBarHost::dismiss() {
    m_timer.stop();
    if (isHidden()) {
        return;
    }
    if (!m_waiting.isEmpty()) {
        display(m_waiting.takeFirst());
        return;
    }
    hide();
    m_message.clear();
    setAccessibleName(QString());
    emit dismissed();
}

void SnackBarHost::setDuration(int milliseconds) {
    m_timer.setInterval(milliseconds);
}

bool SnackBarHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && !isHidden()) {
        if (event->type() == QEvent::Resize)
            reposition();
        // Screens swapped in while a message shows are created above the bar; keep it on top.
        else if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent*>(event)->child() != this)
            raise();
    }
    return QWidget::eventFilter(watched, event);
}

void SnackBarHost::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(barColor));
    painter.drawRoundedRect(rect(), cornerRadius, cornerRadius);
}

void SnackBarHost::reposition() {
    const int available = std::max(0, m_window->width() - 2 * windowMargin);
    const int maxWidth = std::min(maxBarWidth, available);
    const int textWidth = m_label->fontMetrics().horizontalAdvance(m_message) + 1;
    const int width =
        std::clamp(textWidth + 2 * horizontalPadding, std::min(minBarWidth, maxWidth), maxWidth);
    const int textAreaWidth = std::max(0, width - 2 * horizontalPadding);
    const int textHeight = m_label->heightForWidth(textAreaWidth);
    const int height = textHeight + 2 * verticalPadding;
    setGeometry((m_window->width() - width) / 2, m_window->height() - windowMargin - height, width, height);
    m_label->setGeometry(horizontalPadding, verticalPadding, textAreaWidth, textHeight);
}
