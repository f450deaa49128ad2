#include "app/ui/components/digit_display.h"

#include "app/ui/components/desk_colors.h"
#include "toolkit/accessible_control.h"
#include "toolkit/theme.h"

#include <QPainter>

#include <numeric>

// One box: drawn at its natural metrics under the display's scale.
class DigitBox : public QWidget {
public:
    DigitBox(DigitDisplay::Layout layout, QWidget* parent)
        : QWidget(parent)
        , m_layout(std::move(layout)) {
        // Read as its digit, not as a nameless pane.
        AccessibleControl::describe(this, {.role = QAccessible::StaticText});
        setAccessibleName(QStringLiteral("빈 칸"));
    }

    void setDigit(const QString& digit) {
        // Every render of the screen sets the digits again; an unchanged box is not drawn again.
        if (digit == m_digit) {
            return;
        }
        m_digit = digit;
        setAccessibleName(digit.isEmpty() ? QStringLiteral("빈 칸") : digit);
        update();
    }
    const QString& digit() const { return m_digit; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(width() / qreal(m_layout.boxWidth), height() / qreal(m_layout.boxHeight));
        const bool filled = !m_digit.isEmpty();
        const qreal border = filled ? 2 : 1;
        painter.setPen(
            QPen(filled ? palette().color(QPalette::Highlight) : QColor(DeskColors::keyBorderGrey), border));
        painter.setBrush(Qt::white);
        const QRectF box(border / 2, border / 2, m_layout.boxWidth - border, m_layout.boxHeight - border);
        painter.drawRoundedRect(box, m_layout.radius, m_layout.radius);
        if (filled) {
            painter.setFont(Theme::font(m_layout.digitSize, 700));
            painter.setPen(QColor(DeskColors::nearBlack));
            painter.drawText(box, Qt::AlignCenter, m_digit);
        }
    }

private:
    DigitDisplay::Layout m_layout;
    QString m_digit;
};

int DigitDisplay::Layout::boxCount() const {
    return std::accumulate(groups.begin(), groups.end(), 0);
}

QSize DigitDisplay::Layout::naturalSize() const {
    const int boxes = boxCount();
    const int separators = std::max(0, int(groups.size()) - 1);
    const int gapsInGroups = boxes - int(groups.size());
    return {boxes * boxWidth + gapsInGroups * gap + separators * separatorWidth, boxHeight};
}

QRect DigitDisplay::Layout::boxRect(int index) const {
    int x = 0;
    int first = 0;
    for (int count : groups) {
        if (index < first + count) {
            return {x + (index - first) * (boxWidth + gap), 0, boxWidth, boxHeight};
        }
        x += count * boxWidth + (count - 1) * gap + separatorWidth;
        first += count;
    }
    return {};
}

QList<QRect> DigitDisplay::Layout::separatorRects() const {
    QList<QRect> rects;
    int x = 0;
    for (qsizetype i = 0; i + 1 < groups.size(); ++i) {
        x += groups[i] * boxWidth + (groups[i] - 1) * gap;
        rects.append(QRect(x, 0, separatorWidth, boxHeight));
        x += separatorWidth;
    }
    return rects;
}

DigitDisplay::Layout DigitDisplay::lastFourDigitsLayout() {
    return {.groups = {boxCount},
            .boxWidth = boxWidth,
            .boxHeight = boxHeight,
            .gap = gap,
            .separatorWidth = 0,
            .radius = 10,
            .digitSize = 24,
            .accessibleName = QStringLiteral("입력한 전화번호 뒷자리")};
}

DigitDisplay::Layout DigitDisplay::mobileNumberLayout() {
    return {.groups = {3, 4, 4},
            .boxWidth = 36,
            .boxHeight = 44,
            .gap = 6,
            .separatorWidth = 20,
            .radius = 8,
            .digitSize = 20,
            .accessibleName = QStringLiteral("입력한 전화번호")};
}

DigitDisplay::DigitDisplay(QWidget* parent)
    : DigitDisplay(lastFourDigitsLayout(), parent) {}

DigitDisplay::DigitDisplay(Layout layout, QWidget* parent)
    : ShrinkableWidget(parent)
    , m_layout(std::move(layout)) {
    setObjectName(QStringLiteral("digitDisplay"));
    setAccessibleName(m_layout.accessibleName);
    for (int i = 0; i < m_layout.boxCount(); ++i) {
        auto* box = new DigitBox(m_layout, this);
        box->setObjectName(QStringLiteral("digitBox%1").arg(i));
        m_boxes.append(box);
    }
    setScale(1.0);
}

void DigitDisplay::setDigits(const QString& digits) {
    m_digits = digits;
    for (qsizetype i = 0; i < m_boxes.size(); ++i) {
        m_boxes[i]->setDigit(i < digits.size() ? digits.mid(i, 1) : QString());
    }
}

QSize DigitDisplay::naturalSize() const {
    return m_layout.naturalSize();
}

void DigitDisplay::placeParts() {
    for (qsizetype i = 0; i < m_boxes.size(); ++i) {
        const QRect natural = m_layout.boxRect(int(i));
        m_boxes[i]->setGeometry(scaledLength(natural.x(), scale()), 0, scaledLength(natural.width(), scale()),
                                scaledLength(natural.height(), scale()));
    }
}

void DigitDisplay::paintEvent(QPaintEvent*) {
    const QList<QRect> separators = m_layout.separatorRects();
    if (separators.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale(), scale());
    painter.setFont(Theme::font(m_layout.digitSize));
    painter.setPen(QColor(Greys::shade600));
    for (const QRect& separator : separators) {
        painter.drawText(separator, Qt::AlignCenter, QStringLiteral("-"));
    }
}
