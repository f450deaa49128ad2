#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// A text of the member desk in one font and one colour, centred both ways: the screens' titles and
// prompts, the panels' notices.
QLabel* centredLabel(const QString& text, const QString& objectName, const QFont& font, QColor color,
                     QWidget* parent);
