#pragma once

#include <QAbstractButton>
#include <QString>

// One destination of a NavigationRail: an icon over its label, with a pill-shaped indicator behind
// the icon while selected. Checked means selected; only the rail changes it, so a click on a
// selected destination leaves it selected. Enter and Return click it as Space does; Up and Down
// move the focus to the neighbouring destination.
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
    bool isSelected() const { return isChecked(); }
    void setSelected(bool selected) { setChecked(selected); }

    QSize sizeHint() const override;

    static QColor selectedColor();
    static QColor unselectedColor();
    static QColor indicatorColor();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void nextCheckState() override {}

private:
    void moveFocus(int step);

    QString m_iconName;
    QString m_selectedIconName;
};
