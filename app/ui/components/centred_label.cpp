#include "app/ui/components/centred_label.h"

#include <QLabel>

QLabel* centredLabel(const QString& text, const QString& objectName, const QFont& font, QColor color,
                     QWidget* parent) {
    auto* label = new QLabel(parent);
    // Notices carry server sentences: text, never markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setObjectName(objectName);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}
