#pragma once

#include <QPointer>
#include <QWidget>

// Holds one widget at its full natural height for the width it is given (its height-for-width, or
// its size hint's height), centred vertically. When the frame is lower than that, the widget is cut
// off equally at its top and bottom rather than squeezed; the frame itself asks for no minimum
// height, so it never forces its window to grow.
class NaturalHeightFrame : public QWidget {
    Q_OBJECT

public:
    // Takes `content` over.
    explicit NaturalHeightFrame(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    // The content's natural height at the frame's current width.
    int contentHeight() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QPointer<QWidget> m_content;
};
