#pragma once

#include <QWidget>

class QLabel;
class VersionQuery;

// The "홈" destination: tells the user the program is ready, with the installed version in
// the bottom-right corner.
class DashboardScreen : public QWidget {
    Q_OBJECT

public:
    explicit DashboardScreen(VersionQuery& versionQuery, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeVersionLine();

    QLabel* m_versionLine;
};
