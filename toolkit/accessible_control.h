#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The accessible interface of a control that Qt would describe by its base class, and wrongly:
// a checkable button that really selects a tab (Qt calls it a check box whose Toggle action flips
// the check without the click the control listens to), a painted widget that reacts to clicks (Qt
// offers no action at all), an icon beside a text that belong together.
//
// A control describes itself once, in its constructor, before anything asks for its interface
// (Qt keeps the first interface it makes for an object):
//
//     AccessibleControl::describe(this, {.role = QAccessible::PageTab,
//                                        .selected = [this] { return isSelected(); }});
//
// The default action (listed first, which is what screen readers and AT-SPI clients invoke) must do
// exactly what a click does. After the selected state changes, call notifySelectionChanged() so
// that screen readers hear of it; names are the widget's accessibleName() as usual.
class AccessibleControl : public QAccessibleWidget {
public:
    struct Traits {
        QAccessible::Role role = QAccessible::Client;
        // The default action's name; press suits buttons, tabs and anything else one clicks.
        QString actionName = QAccessibleActionInterface::pressAction();
        // What the default action does. Left empty, a QAbstractButton is clicked and any other
        // widget has no default action.
        std::function<void()> activate = {};
        // For tabs and list items: whether this one is the selected one. Left empty, the control is
        // not selectable.
        std::function<bool()> selected = {};
        // The control speaks for its children (a badge's icon and text), which are then not shown
        // to assistive technology on their own.
        bool hidesChildren = false;
    };

    using Factory = std::function<QAccessibleInterface*(QWidget*)>;

    static void describe(QWidget* widget, Traits traits);
    // For a control with an interface class of its own (a value, a text): make runs once, when the
    // interface is first asked for, and the interface then belongs to Qt's accessibility cache.
    static void setFactory(QWidget* widget, Factory make);
    static void notifySelectionChanged(QWidget* widget);

    AccessibleControl(QWidget* widget, Traits traits);

    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    bool hasDefaultAction() const;

    Traits m_traits;
};
