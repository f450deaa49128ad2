#include "app/components/digit_display.h"

#include "app/components/desk_colors.h"
#include "toolkit/accessible_control.h"
#include "toolkit/theme.h"

#include <QPainter>

// One box: drawn at its natural metrics under the display's scale.
class DigitBox : public QWidget {
public:
    explicit DigitBox(QWidget* parent)
        : QWidget(parent) {
        // Read as its digit, not as a nameless pane.
        AccessibleControl::describe(this, {.role = QAccessible::StaticText});
        setDigit({});
    }

    void setDigit(const QString& digit) {
        m_digit = digit;
        setAccessibleName(digit.isEmpty() ? QStringLiteral("빈 칸") : digit);
        update();
    }
    const QString& digit() const { return m_digit; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(width() / qreal(DigitDisplay::boxWidth), height() / qreal(DigitDisplay::boxHeight));
        const bool filled = !m_digit.isEmpty();
        const qreal border = filled ? 2 : 1;
        painter.setPen(
            QPen(filled ? palette().color(QPalette::Highlight) : QColor(DeskColors::keyBorderGrey), border));
        painter.setBrush(Qt::white);
        const QRectF box(border / 2, border / 2, DigitDisplay::boxWidth - border,
                         DigitDisplay::boxHeight - border);
        painter.drawRoundedRect(box, 10, 10);
        if (filled) {
            painter.setFont(Theme::font(24, 700));
            painter.setPen(QColor(DeskColors::nearBlack));
            painter.drawText(box, Qt::AlignCenter, m_digit);
        }
    }

private:
    QString m_digit;
};

DigitDisplay::DigitDisplay(QWidget* parent)
    : ShrinkableWidget(parent) {
    setObjectName(QStringLiteral("digitDisplay"));
    setAccessibleName(QStringLiteral("입력한 전화번호 뒷자리"));
    for (int i = 0; i < boxCount; ++i) {
        auto* box = new DigitBox(this);
        box->setObjectName(QStringLiteral("digitBox%1").arg(i));
        m_boxes.append(box);
    }
    setScale(1.0);
}

void DigitDisplay::setDigits(const QString& digits) {
    m_digits = digits;
    for (int i = 0; i < boxCount; ++i) {
        m_boxes[i]->setDigit(i < digits.size() ? digits.mid(i, 1) : QString());
    }
}

QSize DigitDisplay::naturalSize() const {
    return {boxCount * boxWidth + (boxCount - 1) * gap, boxHeight};
}

void DigitDisplay::placeParts() {
    for (int i = 0; i < boxCount; ++i) {
        m_boxes[i]->setGeometry(scaledLength(i * (boxWidth + gap), scale()), 0,
                                scaledLength(boxWidth, scale()), scaledLength(boxHeight, scale()));
    }
}
