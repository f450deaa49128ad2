#include "app/ui/components/progress_button.h"

#include "toolkit/accessible_control.h"
#include "toolkit/progress_ring.h"

#include <QAccessible>
#include <QHBoxLayout>

namespace {

// A push button that also reports whether its work is running.
class ProgressButtonAccessible : public AccessibleControl {
public:
    using AccessibleControl::AccessibleControl;

    QAccessible::State state() const override {
        QAccessible::State state = AccessibleControl::state();
        state.busy = static_cast<const ProgressButton*>(widget())->isBusy();
        return state;
    }
};

} // namespace

ProgressButton::ProgressButton(const QString& label, QWidget* parent)
    : QPushButton(label, parent)
    , m_label(label)
    , m_ring(new ProgressRing(Qt::white, ringDiameter, this)) {
    AccessibleControl::setFactory(this, [](QWidget* widget) {
        return new ProgressButtonAccessible(widget, {.role = QAccessible::Button});
    });
    setAccessibleName(label);
    setProperty("variant", "filled");
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_ring, 0, Qt::AlignCenter);
    m_ring->hide();
}

void ProgressButton::setBusy(bool busy) {
    if (busy == m_busy) {
        return;
    }
    m_busy = busy;
    setText(busy ? QString() : m_label);
    m_ring->setVisible(busy);
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        changed.busy = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}
