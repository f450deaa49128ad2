#include "app/ui/components/keypad_button.h"

#include "app/ui/components/desk_colors.h"
#include "toolkit/theme.h"

#include <QKeyEvent>
#include <QPainter>

KeypadButton::KeypadButton(QString label, Kind kind, const QString& accessibleName, QWidget* parent)
    : ShrinkableWidget(parent)
    , m_label(std::move(label))
    , m_kind(kind) {
    setText(m_label);
    setAccessibleName(accessibleName);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setScale(1.0);
}

void KeypadButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Everything is drawn at the natural metrics; the one scale makes size, border, radius and
    // label shrink together.
    painter.scale(width() / qreal(naturalWidth), height() / qreal(naturalHeight));
    const bool digit = m_kind == Kind::digit;
    QColor face(digit ? Qt::white : QColor(DeskColors::functionKeyFace));
    if (isDown()) {
        face = face.darker(112);
    } else if (underMouse()) {
        face = face.darker(104);
    }
    painter.setPen(QPen(QColor(DeskColors::keyBorderGrey), 1));
    painter.setBrush(face);
    const QRectF box(0.5, 0.5, naturalWidth - 1, naturalHeight - 1);
    painter.drawRoundedRect(box, cornerRadius, cornerRadius);
    painter.setFont(Theme::font(digit ? 20 : 16, 600));
    painter.setPen(QColor(digit ? DeskColors::nearBlack : DeskColors::functionKeyLabel));
    painter.drawText(box, Qt::AlignCenter, m_label);
}

void KeypadButton::keyPressEvent(QKeyEvent* event) {
    event->ignore();
}

void KeypadButton::keyReleaseEvent(QKeyEvent* event) {
    event->ignore();
}
