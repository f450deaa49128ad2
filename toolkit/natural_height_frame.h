#pragma once

#include <QPointer>
#include <QScrollArea>

// Holds one widget at its full natural height for the width it is given (its height-for-width, or
// its size hint's height), centred vertically. When the frame is lower than that, the widget is never
// squeezed: it scrolls vertically, and whenever the part that does not fit changes it is shown from its
// middle, cut off equally at its top and bottom. The frame itself asks for no minimum height, so it
// never forces its window to grow, and takes no keyboard focus of its own.
class NaturalHeightFrame : public QScrollArea {
    Q_OBJECT

public:
    // Takes `content` over.
    explicit NaturalHeightFrame(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    // The content's natural height at the width it is laid out in.
    int contentHeight() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QWidget* m_page;
    QPointer<QWidget> m_content;
};
