/*
 * Presents a QTabBar to screen readers as one list with a child for each tab. describe() installs
 * a factory for the list interface; the list creates tab interfaces on demand, registers them with
 * QAccessible and remembers their ids by index. Names, states and geometry are read from the live
 * bar at each query, so there is no copy to keep in step. Separately, describe() listens to
 * currentChanged and turns a change of tab into selection events that name the child by the same
 * index.
 */
#include "toolkit/accessible_tab_bar.h"

#include "toolkit/accessible_control.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QTabBar>

#include <memory>

namespace {

// Stands for a position rather than a particular tab: after tabs move, it describes whichever tab
// is now at m_index, and it is invalid while that index is past the end.
class AccessibleTab : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AccessibleTab(QTabBar* bar, int index)
        : m_bar(bar)
        , m_index(index) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast matters because the result travels as void*: the action interface is the second
        // base, at another address than the object's start, so a bare `this` would be misread.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    bool isValid() const override { return m_bar && m_index < m_bar->count(); }
    // The bar paints its tabs itself and has no QObject for each, so the window has to be found
    // through the parent.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent() ? parent()->window() : nullptr; }
    QAccessibleInterface* parent() const override {
        return m_bar ? QAccessible::queryAccessibleInterface(m_bar.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QString text(QAccessible::Text kind) const override {
        if (!isValid())
            return {};
        switch (kind) {
        case QAccessible::Name: {
            const QString name = m_bar->accessibleTabName(m_index);
            // Without an accessible name the label serves, less its mnemonic mark: "&Orders" is
            // read as "Orders".
            return name.isEmpty() ? QString(m_bar->tabText(m_index)).remove(u'&') : name;
        }
        case QAccessible::Description:
            return m_bar->tabToolTip(m_index);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const bool current = m_index == m_bar->currentIndex();
        state.disabled = !m_bar->isEnabled() || !m_bar->isTabEnabled(m_index);
        state.invisible = !m_bar->isVisible() || !m_bar->isTabVisible(m_index);
        state.focusable = m_bar->focusPolicy() != Qt::NoFocus;
        state.focused = current && m_bar->hasFocus();
        state.selectable = true;
        state.selected = current;
        return state;
    }

    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect tab = m_bar->tabRect(m_index);
        // tabRect() is in the bar's coordinates while accessibility wants screen ones; only the
        // corner needs mapping, as the size stays the same.
        return QRect(m_bar->mapToGlobal(tab.topLeft()), tab.size());
    }

    QStringList actionNames() const override {
        return state().disabled ? QStringList() : QStringList{pressAction()};
    }
    void doAction(const QString& actionName) override {
        // What a click on the tab does; the bar tells its screen reader of the change.
        if (actionName == pressAction() && !state().disabled)
            m_bar->setCurrentIndex(m_index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QTabBar> m_bar;
    int m_index;
};

class AccessibleTabList : public QAccessibleWidget {
public:
    explicit AccessibleTabList(QTabBar* bar)
        : QAccessibleWidget(bar, QAccessible::PageTabList) {}

    // Registration handed the tab interfaces to QAccessible's cache, not to this object, so they
    // are deleted there by id.
    ~AccessibleTabList() override {
        for (const QAccessible::Id id : std::as_const(m_tabs))
            QAccessible::deleteAccessibleInterface(id);
    }

    // The tabs only: the bar's scroll buttons stay hidden while its tabs fit, and its tabs can be
    // reached without them.
    int childCount() const override { return bar()->count(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= bar()->count())
            return nullptr;
        // Reusing the registered interface keeps a tab's id stable between queries; a new one each
        // time would look like a different element.
        if (const auto known = m_tabs.constFind(index); known != m_tabs.cend())
            return QAccessible::accessibleInterface(*known);
        auto* tab = new AccessibleTab(bar(), index);
        m_tabs.insert(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }
    // Finds only tabs that child() has already made; for any other interface the answer is -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (auto it = m_tabs.cbegin(); it != m_tabs.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const int index = bar()->tabAt(bar()->mapFromGlobal(QPoint(x, y)));
        return index < 0 ? nullptr : child(index);
    }

private:
    QTabBar* bar() const { return static_cast<QTabBar*>(widget()); }

    // Mutable because the const child() fills it. Entries outlive removed tabs, and the range
    // check in child() keeps those from being handed out.
    mutable QHash<int, QAccessible::Id> m_tabs;
};

// An index of -1 means no current tab, so there is no child to name and nothing is sent.
void notifySelected(QTabBar* bar, int index, QAccessible::Event event) {
    if (index < 0 || !QAccessible::isActive())
        return;
    QAccessibleEvent selection(bar, event);
    selection.setChild(index);
    QAccessible::updateAccessibility(&selection);
}

} // namespace

namespace AccessibleTabBar {

void describe(QTabBar* bar) {
    AccessibleControl::setFactory(
        bar, [](QWidget* widget) { return new AccessibleTabList(static_cast<QTabBar*>(widget)); });
    // The signal carries only the new index, so the old one is kept here, shared with the lambda
    // and freed with the connection. Going from tab 0 to tab 2 sends a removal for child 0, then
    // an addition for child 2.
    auto previous = std::make_shared<int>(bar->currentIndex());
    QObject::connect(bar, &QTabBar::currentChanged, bar, [bar, previous](int index) {
        notifySelected(bar, *previous, QAccessible::SelectionRemove);
        notifySelected(bar, index, QAccessible::SelectionAdd);
        *previous = index;
    });
}

} // namespace AccessibleTabBar
