#pragma once

#include <QSize>
#include <QWidget>

#include <concepts>

// A component that can draw itself at a uniform fraction of its natural metrics.
class Shrinkable {
public:
    virtual ~Shrinkable() = default;
    // The component's size at scale 1.
    virtual QSize naturalSize() const = 0;
    // Lays the component out and draws it at `scale` (0 < scale <= 1) of its natural metrics: sizes,
    // gaps, radii and font sizes together.
    virtual void setScale(qreal scale) = 0;
};

// The one factor that fits `natural` into `available`: at most 1 (never grows), otherwise the tighter
// of the two axes. Never 0, so fonts and strokes stay drawable in a collapsed layout.
qreal shrinkFactor(QSizeF natural, QSizeF available);

// Rounds a natural length or size at a scale to whole pixels, for components laying themselves out.
int scaledLength(qreal natural, qreal scale);
QSize scaledSize(QSize natural, qreal scale);

// What every shrinkable widget shares: it keeps its scale, takes its natural size at that scale as
// its fixed size, lays out its parts (placeParts) and redraws. Self-drawn widgets paint at their
// natural metrics under painter.scale(scale(), scale()).
template <typename Base>
requires std::derived_from<Base, QWidget>
class ShrinkableWidget : public Base, public Shrinkable {
public:
    using Base::Base;

    void setScale(qreal scale) override {
        m_scale = scale;
        this->setFixedSize(sizeHint());
        placeParts();
        this->update();
    }
    qreal scale() const { return m_scale; }
    QSize sizeHint() const override { return scaledSize(naturalSize(), m_scale); }

protected:
    // Places child widgets at the current scale.
    virtual void placeParts() {}
    // Call after a change of texts or counts that may change the natural size.
    void relayout() { setScale(m_scale); }

private:
    qreal m_scale = 1.0;
};

// Holds one Shrinkable widget: at its natural size while the layout gives room, shrunk uniformly
// when it gives less (it never grows). Its height follows its width, so a narrow column gets a
// lower component too. The component sits at `alignment` inside the space given.
class ShrinkToFit : public QWidget {
    Q_OBJECT

public:
    template <typename Component>
    requires std::derived_from<Component, QWidget> && std::derived_from<Component, Shrinkable>
    explicit ShrinkToFit(Component* content, Qt::Alignment alignment = Qt::AlignCenter,
                         QWidget* parent = nullptr)
        : ShrinkToFit(static_cast<QWidget*>(content), static_cast<Shrinkable*>(content), alignment, parent) {}

    qreal scale() const { return m_scale; }
    QWidget* content() const { return m_widget; }

    // Call when the component's natural size changed (new texts or counts).
    void naturalSizeChanged();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ShrinkToFit(QWidget* widget, Shrinkable* shrinkable, Qt::Alignment alignment, QWidget* parent);
    void fit();

    QWidget* m_widget;
    Shrinkable* m_shrinkable;
    Qt::Alignment m_alignment;
    qreal m_scale = 1.0;
};
