#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class NavigationRailDestination;
class QVBoxLayout;

// A vertical bar of destinations on white, 80 pixels wide, labels always shown. Unselected
// destinations are grey 600 (icon 24, label 12px weight 500); the selected one is in the brand
// colour (label weight 600) with the brand colour at 10 % opacity behind its icon.
//
// Each destination is a focusable button named "navDestination<index>" whose accessible name is
// its label. The first destination added is selected. Assistive technology sees a page tab list of
// page tabs; give the rail an accessible name that says what it navigates.
class NavigationRail : public QWidget {
    Q_OBJECT

public:
    explicit NavigationRail(QWidget* parent = nullptr);

    // Returns the new destination's index. Icon names are those of Icons.
    int addDestination(const QString& label, const QString& iconName, const QString& selectedIconName);

    int count() const { return static_cast<int>(m_destinations.size()); }
    NavigationRailDestination* destination(int index) const;

    // -1 when there is no destination.
    int selectedIndex() const { return m_selectedIndex; }
    // Does not emit destinationSelected; an index out of range is ignored.
    void setSelectedIndex(int index);

signals:
    // The user chose a destination (by mouse or keyboard), also when it was already selected.
    void destinationSelected(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_layout;
    QList<NavigationRailDestination*> m_destinations;
    int m_selectedIndex = -1;
};
