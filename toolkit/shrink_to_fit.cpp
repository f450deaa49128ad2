/*
 * Computes one scale from natural and available size, then applies it to the held component.
 * Resizes and natural size changes both end in fit(), which sets the scale and then the aligned
 * geometry.
 */
#include "toolkit/shrink_to_fit.h"

#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {
constexpr qreal smallestScale = 0.01;
} // namespace

qreal shrinkFactor(QSizeF natural, QSizeF available) {
    qreal factor = 1.0;
    // A zero axis sets no limit and is never divided by. Natural 200x50 in 100x40 gives min(0.5,
    // 0.8) = 0.5.
    if (natural.width() > 0) {
        factor = std::min(factor, available.width() / natural.width());
    }
    if (natural.height() > 0) {
        factor = std::min(factor, available.height() / natural.height());
    }
    return std::max(factor, smallestScale);
}

int scaledLength(qreal natural, qreal scale) {
    return static_cast<int>(std::lround(natural * scale));
}

QSize scaledSize(QSize natural, qreal scale) {
    return {scaledLength(natural.width(), scale), scaledLength(natural.height(), scale)};
}

ShrinkToFit::ShrinkToFit(QWidget* widget, Shrinkable* shrinkable, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent)
    , m_widget(widget)
    , m_shrinkable(shrinkable)
    , m_alignment(alignment) {
    m_widget->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    fit();
}

void ShrinkToFit::naturalSizeChanged() {
    updateGeometry();
    // Needed even after updateGeometry(), since no resize event follows if the layout leaves this
    // size unchanged.
    fit();
}

QSize ShrinkToFit::sizeHint() const {
    return m_shrinkable->naturalSize();
}

QSize ShrinkToFit::minimumSizeHint() const {
    return {0, 0};
}

int ShrinkToFit::heightForWidth(int width) const {
    const QSize natural = m_shrinkable->naturalSize();
    // Passing the natural height leaves only the width to limit: 200x50 at width 100 yields height
    // 25.
    const qreal factor = shrinkFactor(natural, QSizeF(width, natural.height()));
    return scaledLength(natural.height(), factor);
}

void ShrinkToFit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fit();
}

void ShrinkToFit::fit() {
    const QSize natural = m_shrinkable->naturalSize();
    m_scale = shrinkFactor(natural, size());
    // Scale first: a ShrinkableWidget fixes its own size here, and the old fixed size would
    // constrain setGeometry().
    m_shrinkable->setScale(m_scale);
    m_widget->setGeometry(
        QStyle::alignedRect(layoutDirection(), m_alignment, scaledSize(natural, m_scale), rect()));
}
