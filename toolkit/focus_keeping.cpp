/*
 * Lets a button be disabled and enabled again without losing keyboard focus: the parent holds it
 * meanwhile, and the button takes it back only if the parent still has it.
 */
#include "focus_keeping.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace {

// The parent that holds the focus while the button is disabled, kept on the button itself.
constexpr char heldByProperty[] = "stampdesk_focusHeldBy";

QWidget* holderOf(const QWidget* button) {
    return button->property(heldByProperty).value<QPointer<QWidget>>();
}

} // namespace

void setEnabledKeepingFocus(QWidget* button, bool enabled) {
    if (enabled == button->isEnabled()) {
        return;
    }
    QWidget* const window = button->window();
    if (!enabled) {
        QWidget* const parent = button->parentWidget();
        if (parent && window->focusWidget() == button) {
            // Must precede disabling, since Qt moves the focus off a focused widget that becomes
            // disabled.
            parent->setFocus(Qt::OtherFocusReason);
            button->setProperty(heldByProperty, QVariant::fromValue(QPointer<QWidget>(parent)));
        }
        button->setEnabled(false);
        return;
    }
    // Enabled first, because a disabled widget cannot take focus.
    button->setEnabled(true);
    QWidget* const holder = holderOf(button);
    button->setProperty(heldByProperty, QVariant());
    if (holder && window->focusWidget() == holder) {
        button->setFocus(Qt::OtherFocusReason);
    }
}
