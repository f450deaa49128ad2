#include "app/ui/components/search_keypad_panel.h"

#include "app/ui/components/centred_label.h"
#include "app/ui/components/desk_colors.h"
#include "app/ui/components/digit_display.h"
#include "app/ui/components/number_keypad.h"
#include "toolkit/focus_keeping.h"
#include "toolkit/shrink_to_fit.h"
#include "toolkit/theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// 232 x 48 where the column has the room; narrower only when the column is.
class SearchButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    QSize sizeHint() const override {
        return {SearchKeypadPanel::searchButtonWidth, SearchKeypadPanel::searchButtonHeight};
    }
    QSize minimumSizeHint() const override { return {0, SearchKeypadPanel::searchButtonHeight}; }
};

} // namespace

SearchKeypadPanel::SearchKeypadPanel(Callbacks callbacks, QWidget* parent)
    : QWidget(parent)
    , m_callbacks(std::move(callbacks)) {
    setObjectName(QStringLiteral("keypadPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(0);

    column->addWidget(centredLabel(QStringLiteral("회원검색"), QStringLiteral("searchTitle"),
                                   Theme::font(24, 700), DeskColors::nearBlack, this),
                      0, Qt::AlignHCenter);
    column->addSpacing(8);
    auto* prompt =
        centredLabel(QStringLiteral("전화번호 뒷자리 4자리를 입력하세요"), QStringLiteral("searchPrompt"),
                     Theme::font(14), DeskColors::noticeGrey, this);
    prompt->setWordWrap(true);
    column->addWidget(prompt);
    column->addSpacing(28);

    m_digits = new DigitDisplay;
    column->addWidget(new ShrinkToFit(m_digits, Qt::AlignCenter, this));
    column->addSpacing(28);

    m_keypad = new NumberKeypad([this](const QString& digit) { m_callbacks.onDigitPressed(digit); },
                                [this] { m_callbacks.onClear(); }, [this] { m_callbacks.onBackspace(); });
    column->addWidget(new ShrinkToFit(m_keypad, Qt::AlignCenter, this));
    column->addSpacing(20);

    m_searchButton = new SearchButton(QStringLiteral("검색"), this);
    m_searchButton->setObjectName(QStringLiteral("searchButton"));
    m_searchButton->setAccessibleName(QStringLiteral("검색"));
    m_searchButton->setProperty("variant", "filled");
    // The label is 16 semi-bold, and the button's size is its own, not its padding's.
    m_searchButton->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600; padding: 0;"));
    m_searchButton->setCursor(Qt::PointingHandCursor);
    m_searchButton->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(m_searchButton, &QPushButton::clicked, this, [this] { m_callbacks.onSearch(); });
    column->addWidget(m_searchButton, 0, Qt::AlignHCenter);

    setInputs(QString(), false);
}

void SearchKeypadPanel::setInputs(const QString& digits, bool canSearch) {
    m_digits->setDigits(digits);
    setEnabledKeepingFocus(m_searchButton, canSearch);
}
