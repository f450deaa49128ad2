#include "app/ui/components/member_detail_actions.h"

#include "app/ui/components/count_card.h"
#include "app/ui/components/desk_colors.h"
#include "app/ui/components/stamp_earn_button.h"
#include "toolkit/shrinkable_icon_button.h"
#include "toolkit/theme.h"

namespace {
constexpr int gap = 12;
} // namespace

MemberDetailActions::MemberDetailActions(std::function<void()> onRefresh, std::function<void()> onStampEarn,
                                         QWidget* parent)
    : ShrinkableWidget(parent)
    , m_refresh(new ShrinkableIconButton(QStringLiteral("refresh"), QColor(Greys::shade700), 20, 36,
                                         QStringLiteral("새로고침"), this))
    , m_stampCard(new CountCard(QColor(DeskColors::stampOrange), QStringLiteral("사용가능 스탬프"), this))
    , m_couponCard(new CountCard(QColor(DeskColors::couponBlue), QStringLiteral("사용가능 쿠폰"), this))
    , m_earn(new StampEarnButton(this)) {
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    m_stampCard->setObjectName(QStringLiteral("stampCountCard"));
    m_couponCard->setObjectName(QStringLiteral("couponCountCard"));
    m_parts = {
        {m_refresh, m_refresh}, {m_stampCard, m_stampCard}, {m_couponCard, m_couponCard}, {m_earn, m_earn}};
    connect(m_refresh, &ShrinkableIconButton::clicked, this,
            [onRefresh = std::move(onRefresh)] { onRefresh(); });
    connect(m_earn, &StampEarnButton::clicked, this,
            [onStampEarn = std::move(onStampEarn)] { onStampEarn(); });
    setScale(1.0);
}

bool MemberDetailActions::setValues(int stampCount, int couponCount, bool isEarning) {
    if (stampCount == m_stampCard->count() && couponCount == m_couponCard->count() &&
        isEarning == m_earn->isEarning()) {
        return false;
    }
    const QSize before = naturalSize();
    m_stampCard->setCount(stampCount);
    m_couponCard->setCount(couponCount);
    m_earn->setEarning(isEarning);
    relayout();
    return naturalSize() != before;
}

QSize MemberDetailActions::naturalSize() const {
    int width = gap * (static_cast<int>(m_parts.size()) - 1);
    int height = 0;
    for (const Part& part : m_parts) {
        const QSize natural = part.shrinkable->naturalSize();
        width += natural.width();
        height = std::max(height, natural.height());
    }
    return {width, height};
}

void MemberDetailActions::placeParts() {
    const int naturalHeight = naturalSize().height();
    qreal x = 0;
    for (const Part& part : m_parts) {
        part.shrinkable->setScale(scale());
        const QSize natural = part.shrinkable->naturalSize();
        part.widget->move(scaledLength(x, scale()),
                          scaledLength((naturalHeight - natural.height()) / 2.0, scale()));
        x += natural.width() + gap;
    }
}
