/*
 * Gives a widget its own accessible interface through a factory stored on the widget. describe()
 * wraps the traits in such a factory and setFactory() stores it; when Qt asks for an interface,
 * toolkitFactory() looks the factory up and runs it. The resulting AccessibleControl answers from
 * its traits and leaves the rest to QAccessibleWidget.
 */
#include "toolkit/accessible_control.h"

#include <QAbstractButton>
#include <QVariant>
#include <QWidget>

#include <utility>

namespace {

// The factory travels with the widget as a dynamic property, so it goes when the widget goes.
struct FactoryHolder {
    AccessibleControl::Factory make;
};

constexpr char factoryProperty[] = "_stampdesk_accessibleFactory";

} // namespace

// The macro specialises a Qt template, so it has to stand at global scope and before the first
// QVariant use of the type; hence the anonymous namespace closes and reopens around it.
Q_DECLARE_METATYPE(FactoryHolder)

namespace {

QAccessibleInterface* toolkitFactory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    const QVariant holder = object->property(factoryProperty);
    // A widget without the property yields an invalid QVariant, which fails this test; returning
    // null lets Qt try its other factories.
    if (!holder.canConvert<FactoryHolder>())
        return nullptr;
    return holder.value<FactoryHolder>().make(static_cast<QWidget*>(object));
}

void installFactoryOnce() {
    // Installed after QApplication's own factory, so Qt asks this one first.
    static const bool installed = [] {
        QAccessible::installFactory(toolkitFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

void AccessibleControl::describe(QWidget* widget, Traits traits) {
    setFactory(widget, [traits = std::move(traits)](QWidget* w) { return new AccessibleControl(w, traits); });
}

void AccessibleControl::setFactory(QWidget* widget, Factory make) {
    installFactoryOnce();
    widget->setProperty(factoryProperty, QVariant::fromValue(FactoryHolder{std::move(make)}));
}

void AccessibleControl::notifySelectionChanged(QWidget* widget) {
    // With no assistive client listening, this returns before an interface is created just to be
    // asked for its state.
    if (!QAccessible::isActive())
        return;
    // Selection events, not a state change: the bridges pass a change of the selected state on only
    // as these (AT-SPI: the item's state and the container's selection-changed).
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    if (!iface)
        return;
    QAccessibleEvent event(widget, iface->state().selected ? QAccessible::SelectionAdd
                                                           : QAccessible::SelectionRemove);
    QAccessible::updateAccessibility(&event);
}

AccessibleControl::AccessibleControl(QWidget* widget, Traits traits)
    : QAccessibleWidget(widget, traits.role)
    , m_traits(std::move(traits)) {}

QAccessible::State AccessibleControl::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    if (m_traits.selected) {
        state.selectable = true;
        // Asked anew on each call, so the answer follows the control without being stored here.
        state.selected = m_traits.selected();
    }
    return state;
}

int AccessibleControl::childCount() const {
    return m_traits.hidesChildren ? 0 : QAccessibleWidget::childCount();
}

QAccessibleInterface* AccessibleControl::child(int index) const {
    return m_traits.hidesChildren ? nullptr : QAccessibleWidget::child(index);
}

int AccessibleControl::indexOfChild(const QAccessibleInterface* child) const {
    return m_traits.hidesChildren ? -1 : QAccessibleWidget::indexOfChild(child);
}

bool AccessibleControl::hasDefaultAction() const {
    return m_traits.activate || qobject_cast<QAbstractButton*>(widget());
}

QStringList AccessibleControl::actionNames() const {
    QStringList names;
    // A disabled widget does not list the default action, and doAction() ignores it for the same
    // reason.
    if (hasDefaultAction() && widget()->isEnabled())
        names << m_traits.actionName;
    return names + QAccessibleWidget::actionNames();
}

void AccessibleControl::doAction(const QString& actionName) {
    if (actionName != m_traits.actionName || !hasDefaultAction()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    if (!widget()->isEnabled())
        return;
    // Without a callback, hasDefaultAction() was true only because the widget is a
    // QAbstractButton, which is what the static_cast below relies on.
    if (m_traits.activate)
        m_traits.activate();
    else
        static_cast<QAbstractButton*>(widget())->click();
}
