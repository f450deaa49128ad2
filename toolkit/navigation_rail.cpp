/*
 * Builds a column of destination buttons and keeps one of them selected as soon as there is one. A
 * click travels from the button's clicked signal to the rail, which moves the selection first and
 * emits destinationSelected second, so a listener already reads the new index from
 * selectedIndex().
 */
#include "toolkit/navigation_rail.h"

#include "toolkit/accessible_control.h"
#include "toolkit/navigation_rail_destination.h"

#include <QPainter>
#include <QVBoxLayout>

NavigationRail::NavigationRail(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("navigationRail"));
    AccessibleControl::describe(this, {.role = QAccessible::PageTabList});
    setFixedWidth(NavigationRailDestination::itemWidth);
    m_layout->setContentsMargins(0, 8, 0, 8);
    m_layout->setSpacing(4);
    m_layout->addStretch();
}

int NavigationRail::addDestination(const QString& label, const QString& iconName,
                                   const QString& selectedIconName) {
    // The count before the append serves as index, object name and layout position: with two
    // destinations present the third gets 2.
    const int index = count();
    auto* destination = new NavigationRailDestination(label, iconName, selectedIconName, this);
    destination->setObjectName(QStringLiteral("navDestination%1").arg(index));
    // Before the trailing stretch, so the destinations stay packed at the top.
    m_layout->insertWidget(index, destination, 0, Qt::AlignHCenter);
    m_destinations.append(destination);
    connect(destination, &QAbstractButton::clicked, this, [this, index] {
        setSelectedIndex(index);
        emit destinationSelected(index);
    });
    // True for the first destination only. This has to follow the append, because setSelectedIndex
    // ignores an index that is not below count().
    if (m_selectedIndex < 0)
        setSelectedIndex(index);
    return index;
}

NavigationRailDestination* NavigationRail::destination(int index) const {
    return index >= 0 && index < count() ? m_destinations[index] : nullptr;
}

void NavigationRail::setSelectedIndex(int index) {
    if (index < 0 || index >= count())
        return;
    m_selectedIndex = index;
    for (int i = 0; i < count(); ++i)
        m_destinations[i]->setSelected(i == index);
}

void NavigationRail::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Qt::white);
}
