#include "app/screens/member_search_screen.h"

MemberSearchScreen::MemberSearchScreen(const ScreenServices&, std::optional<QString> initialDigits,
                                       QWidget* parent)
    : QWidget(parent)
    , m_initialDigits(std::move(initialDigits)) {
    setObjectName(QStringLiteral("memberSearchScreen"));
}
