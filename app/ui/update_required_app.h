#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class UpdateRequiredScreen;
class UrlOpener;

// The root of an outdated installation, chosen once at start-up in place of the application root.
// A dead end: its one page is UpdateRequiredScreen, with no router, no session and no shared
// state. It takes the light colours of the brand but none of the application root's component
// styles, and leaves the window's size, position and caption as start-up made them.
class UpdateRequiredApp : public QWidget {
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("MAPLEROAST - 업데이트 필요");

    UpdateRequiredApp(QString currentVersion, QString latestVersion, QString downloadUrl,
                      std::shared_ptr<UrlOpener> urlOpener, QWidget* parent = nullptr);

    UpdateRequiredScreen* screen() const { return m_screen; }

private:
    UpdateRequiredScreen* m_screen;
};
