#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class UrlOpener;

// The only screen of an outdated installation: says that a newer version is out, shows the
// installed and the latest version, and offers the download. It holds no state that changes, and
// nothing on it leads into the rest of the program.
class UpdateRequiredScreen : public QWidget {
    Q_OBJECT

public:
    UpdateRequiredScreen(QString currentVersion, QString latestVersion, QString downloadUrl,
                         std::shared_ptr<UrlOpener> urlOpener, QWidget* parent = nullptr);

    // Asks the opener whether it can open the download address and opens it only on yes; on no
    // nothing happens. Each press asks again.
    void onDownload();

private:
    QWidget* buildCard();
    QWidget* versionRow(const QString& label, const QString& value);

    QString m_currentVersion;
    QString m_latestVersion;
    QString m_downloadUrl;
    std::shared_ptr<UrlOpener> m_urlOpener;
};
