#include "app/ui/screens/update_required_screen.h"

#include "app/core/ports/url_opener.h"
#include "app/core/tasks/detached.h"
#include "toolkit/icons.h"
#include "toolkit/theme.h"

#include <QCoro/QCoroTask>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kCardWidth = 400;
constexpr int kCardPadding = 32;

const QString kMessage =
    QStringLiteral("새로운 버전이 출시되었습니다.\n최신 버전으로 업데이트 후 이용해주세요.");

// White laid over the primary colour, the state layer of a pressed or hovered filled button.
QString overPrimary(const QColor& primary, double opacity) {
    const auto mix = [opacity](int channel) { return qRound(channel + (255 - channel) * opacity); };
    return QColor(mix(primary.red()), mix(primary.green()), mix(primary.blue())).name();
}

// This root has no text theme: every text names its font itself.
QLabel* text(const QString& content, const char* name, int pixelSize, int weight, QWidget* parent) {
    auto* label = new QLabel(parent);
    // The versions come from the server: text, never markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(content);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(Theme::font(pixelSize, weight));
    return label;
}

// Only this screen's own widgets, by name: the application root's component styles stay out. The
// button is the screen's only control and always holds the focus, so focus gets no colour of its own:
// the button keeps the primary colour.
QString styleSheetFor(const QColor& primary) {
    QColor tint = primary;
    tint.setAlphaF(0.10f);
    return QStringLiteral(R"(
QWidget#updatePage { background-color: #FAF8F5; }
QFrame#updateCard { background-color: #FFFFFF; border: none; border-radius: 16px; }
QLabel#updateIcon { background-color: %1; border-radius: 16px; }
QLabel#updateTitle { color: #1A1A1A; }
QLabel#updateMessage { color: #757575; }
QFrame#versionBox { background-color: #FAFAFA; border: 1px solid #EEEEEE; border-radius: 10px; }
QLabel#versionLabel { color: #757575; }
QLabel#versionValue { color: #1A1A1A; }
QPushButton#downloadButton {
    background-color: %2; color: #FFFFFF; border: none; border-radius: 10px; padding: 16px 24px;
}
QPushButton#downloadButton:hover { background-color: %3; }
QPushButton#downloadButton:pressed { background-color: %4; }
)")
        .arg(tint.name(QColor::HexArgb), primary.name(), overPrimary(primary, 0.08),
             overPrimary(primary, 0.12));
}

QCoro::Task<void> openIfPossible(std::shared_ptr<UrlOpener> opener, QString address) {
    // Parsed leniently; an empty text gives an empty address, which the opener refuses.
    const QUrl url(address);
    if (opener->canOpen(url)) {
        opener->open(url);
    }
    co_return;
}

} // namespace

UpdateRequiredScreen::UpdateRequiredScreen(QString currentVersion, QString latestVersion, QString downloadUrl,
                                           std::shared_ptr<UrlOpener> urlOpener, QWidget* parent)
    : QWidget(parent)
    , m_currentVersion(std::move(currentVersion))
    , m_latestVersion(std::move(latestVersion))
    , m_downloadUrl(std::move(downloadUrl))
    , m_urlOpener(std::move(urlOpener)) {
    setObjectName(QStringLiteral("updateRequiredScreen"));
    setStyleSheet(styleSheetFor(Theme::light().scheme().primary));

    // Scrolls rather than squeezing the card when the window is made smaller than the card.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("updateScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Keyboard focus goes to the button alone; focusing it scrolls it into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    auto* page = new QWidget(scroll);
    page->setObjectName(QStringLiteral("updatePage"));
    page->setAttribute(Qt::WA_StyledBackground);
    auto* pageLayout = new QGridLayout(page);
    pageLayout->setContentsMargins(24, 24, 24, 24);
    pageLayout->addWidget(buildCard(), 0, 0, Qt::AlignCenter);
    scroll->setWidget(page);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

QWidget* UpdateRequiredScreen::buildCard() {
    const QColor primary = Theme::light().scheme().primary;

    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("updateCard"));
    card->setFixedWidth(kCardWidth);
    auto* shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 20));
    card->setGraphicsEffect(shadow);

    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    layout->setSpacing(0);

    auto* icon = new QLabel(card);
    icon->setObjectName(QStringLiteral("updateIcon"));
    icon->setFixedSize(64, 64);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(Icons::pixmap(QStringLiteral("system_update"), primary, 32));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addSpacing(24);

    auto* title = text(QStringLiteral("업데이트 필요"), "updateTitle", 22, 700, card);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    layout->addSpacing(12);

    // Rich text only for the line height; the plain sentence stays the label's accessible name.
    auto* message = text(QString(), "updateMessage", 14, 400, card);
    message->setTextFormat(Qt::RichText);
    message->setText(
        QStringLiteral(
            "<p align=\"center\" style=\"line-height: 22.4px; -qt-line-height-type: fixed\">%1</p>")
            .arg(kMessage.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
    message->setAccessibleName(kMessage);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    layout->addWidget(message);
    layout->addSpacing(24);

    auto* box = new QFrame(card);
    box->setObjectName(QStringLiteral("versionBox"));
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(16, 16, 16, 16);
    boxLayout->setSpacing(10);
    QWidget* current = versionRow(QStringLiteral("현재 버전"), QStringLiteral("v") + m_currentVersion);
    current->setObjectName(QStringLiteral("currentVersionRow"));
    boxLayout->addWidget(current);
    QWidget* latest = versionRow(QStringLiteral("최신 버전"), QStringLiteral("v") + m_latestVersion);
    latest->setObjectName(QStringLiteral("latestVersionRow"));
    boxLayout->addWidget(latest);
    layout->addWidget(box);
    layout->addSpacing(24);

    const QString label = QStringLiteral("최신 버전 다운로드");
    auto* button = new QPushButton(label, card);
    button->setObjectName(QStringLiteral("downloadButton"));
    button->setAccessibleName(label);
    button->setFont(Theme::font(15, 600));
    button->setIcon(Icons::icon(QStringLiteral("download"), QColor(Qt::white), 20));
    button->setIconSize(QSize(20, 20));
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QPushButton::clicked, this, &UpdateRequiredScreen::onDownload);
    layout->addWidget(button);
    return card;
}

QWidget* UpdateRequiredScreen::versionRow(const QString& label, const QString& value) {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text(label, "versionLabel", 13, 500, row));
    layout->addStretch();
    layout->addWidget(text(value, "versionValue", 14, 600, row));
    return row;
}

void UpdateRequiredScreen::onDownload() {
    startDetached(openIfPossible(m_urlOpener, m_downloadUrl),
                  QStringLiteral("UpdateRequiredScreen.onDownload"));
}
