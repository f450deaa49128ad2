#pragma once

#include <QPointer>
#include <QScrollArea>
#include <QTimer>

// Holds one widget at its full natural height for the width it is given (its height-for-width, or
// its size hint's height), centred vertically. When the frame is lower than that, the widget is never
// squeezed: it scrolls vertically, and whenever the part that does not fit changes it is shown from its
// middle, cut off equally at its top and bottom, but scrolled on as far as it takes to show the widget
// kept in view, if there is one. The frame itself asks for no minimum height, so it never forces its
// window to grow, and takes no keyboard focus of its own.
class NaturalHeightFrame : public QScrollArea {
    Q_OBJECT

public:
    // Takes `content` over.
    explicit NaturalHeightFrame(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    // A part of the content that the frame, when it is lower than the content, shows whole where it
    // can (the control a person came for).
    void setKeptInView(QWidget* widget);
    // The content's natural height at the width it is laid out in.
    int contentHeight() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void showMiddle();

    QWidget* m_page;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_keptInView;
    QTimer m_bringIntoView;
};
