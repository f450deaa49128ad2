#pragma once

#include <QAbstractButton>
#include <QString>

// One destination of a NavigationRail: an icon over its label, with a pill-shaped indicator behind
// the icon while selected. Only the rail changes the selection, so a click on a selected destination
// leaves it selected. Enter and Return click it as Space does; Up and Down move the focus to the
// neighbouring destination.
//
// To assistive technology it is a page tab named by its label, selectable, selected while it is;
// its press action clicks it. It is deliberately not a checkable button: that would make it a check
// box to screen readers, announced as unchecked and toggled by their default action.
class NavigationRailDestination : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int itemWidth = 80;
    static constexpr int itemHeight = 72;

    NavigationRailDestination(const QString& label, const QString& iconName, const QString& selectedIconName,
                              QWidget* parent = nullptr);

    QString label() const { return text(); }
    QString iconName() const { return m_iconName; }
    QString selectedIconName() const { return m_selectedIconName; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;

    static QColor selectedColor();
    static QColor unselectedColor();
    static QColor indicatorColor();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void moveFocus(int step);

    QString m_iconName;
    QString m_selectedIconName;
    bool m_selected = false;
};
