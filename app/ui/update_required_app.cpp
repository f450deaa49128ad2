#include "app/ui/update_required_app.h"

#include "app/ui/screens/update_required_screen.h"
#include "toolkit/theme.h"

#include <QVBoxLayout>

UpdateRequiredApp::UpdateRequiredApp(QString currentVersion, QString latestVersion, QString downloadUrl,
                                     std::shared_ptr<UrlOpener> urlOpener, QWidget* parent)
    : QWidget(parent)
    , m_screen(new UpdateRequiredScreen(std::move(currentVersion), std::move(latestVersion),
                                        std::move(downloadUrl), std::move(urlOpener), this)) {
    setObjectName(QStringLiteral("updateRequiredApp"));
    // The title of the frame, as the application root has its own; the window keeps its caption.
    setWindowTitle(kTitle);
    // The scheme of the brand colour with the warm surface, and the page background behind it.
    setPalette(Theme::light().palette());
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_screen);
}
