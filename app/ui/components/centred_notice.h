#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;

// A single column centred both ways: a figure (an icon or a progress ring) above a text. Used for
// the loading, failure, empty and prompt states of the member desk's panels. The text is plain
// text, so a message from the server is never read as markup.
class CentredNotice : public QWidget {
    Q_OBJECT

public:
    static CentredNotice* withIcon(const QString& iconName, QColor iconColor, int iconSize, QColor textColor,
                                   QWidget* parent = nullptr);
    static CentredNotice* withProgress(QColor textColor, QWidget* parent = nullptr);

    void setText(const QString& text);
    // Spaces the lines by `factor` of the font's height (the prompt's two lines use 1.5).
    void setLineHeight(qreal factor);
    QLabel* textLabel() const { return m_text; }

private:
    CentredNotice(QWidget* figure, QColor textColor, QWidget* parent);
    void renderText();

    QLabel* m_text;
    QString m_plain;
    qreal m_lineHeight = 1.0;
};
