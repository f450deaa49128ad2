#include "app/ui/screens/dashboard_screen.h"

#include "app/core/ports/version_query.h"
#include "toolkit/icons.h"
#include "toolkit/theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kCornerInset = 16;
}

DashboardScreen::DashboardScreen(VersionQuery& versionQuery, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("dashboardScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();

    auto* tile = new QLabel(this);
    tile->setObjectName(QStringLiteral("dashboardTile"));
    tile->setProperty("role", "primaryTile");
    tile->setFixedSize(88, 88);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(Icons::pixmap(QStringLiteral("storefront"), Theme::light().scheme().primary, 44));
    layout->addWidget(tile, 0, Qt::AlignHCenter);
    layout->addSpacing(24);

    auto* heading = new QLabel(QStringLiteral("준비 완료"), this);
    heading->setObjectName(QStringLiteral("dashboardHeading"));
    heading->setProperty("role", "headline");
    layout->addWidget(heading, 0, Qt::AlignHCenter);
    layout->addSpacing(8);

    auto* line = new QLabel(QStringLiteral("회원 관리 시스템이 정상적으로 시작되었습니다"), this);
    line->setObjectName(QStringLiteral("dashboardMessage"));
    line->setProperty("role", "secondaryText");
    layout->addWidget(line, 0, Qt::AlignHCenter);
    layout->addStretch();

    m_versionLine = new QLabel(this);
    m_versionLine->setObjectName(QStringLiteral("versionLine"));
    m_versionLine->setProperty("role", "versionText");
    m_versionLine->setTextFormat(Qt::PlainText);
    // An unknown or empty version leaves the corner empty; nothing is reported.
    const std::optional<QString> version = versionQuery.version();
    if (version && !version->isEmpty()) {
        m_versionLine->setText(QStringLiteral("v") + *version);
    }
    m_versionLine->adjustSize();
    placeVersionLine();
}

void DashboardScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeVersionLine();
}

void DashboardScreen::placeVersionLine() {
    m_versionLine->adjustSize();
    m_versionLine->move(width() - kCornerInset - m_versionLine->width(),
                        height() - kCornerInset - m_versionLine->height());
    m_versionLine->raise();
}
