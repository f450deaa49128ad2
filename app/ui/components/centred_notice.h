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

    // The notice is centred in whatever room its panel has, so it asks for no height of its own at
    // each width: a stack of notices would otherwise lay out every page's text again (the prompt's
    // rich text too) each time it switches pages, about 2 ms of every search.
    bool hasHeightForWidth() const override { return false; }

private:
    CentredNotice(QWidget* figure, QColor textColor, QWidget* parent);
    void renderText();

    QLabel* m_text;
    QString m_plain;
    qreal m_lineHeight = 1.0;
};
