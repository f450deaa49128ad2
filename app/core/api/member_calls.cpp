#include "app/core/api/member_calls.h"

#include <array>

namespace {

using Code = std::pair<QString, QString>;

const std::array<MemberCallRow, 7>& rows() {
    // In the order of the MemberCall values.
    static const std::array<MemberCallRow, 7> table{{
        {QStringLiteral("searchMember"),
         QStringLiteral("/api/Member/SearchMember"),
         false,
         {},
         QStringLiteral("회원 검색 중 오류가 발생했습니다."),
         std::nullopt,
         false},
        {QStringLiteral("getMemberDetail"),
         QStringLiteral("/api/Member/MemberDetailInfo"),
         false,
         {},
         QStringLiteral("회원 상세 조회 중 오류가 발생했습니다."),
         std::nullopt,
         false},
        {QStringLiteral("addTempMember"), QStringLiteral("/api/Member/AddTempMember"), true,
         QStringLiteral("회원 등록에 실패했습니다."), QStringLiteral("회원 등록 중 오류가 발생했습니다."),
         Code{QStringLiteral("9999"), QStringLiteral("이미 가입된 회원입니다.")}, true},
        {QStringLiteral("saveStamp"), QStringLiteral("/api/Stamp/StampSave"), true,
         QStringLiteral("스탬프 적립에 실패했습니다."), QStringLiteral("스탬프 적립 중 오류가 발생했습니다."),
         std::nullopt, true},
        {QStringLiteral("cancelStamp"), QStringLiteral("/api/Stamp/StampSaveCancel"), true,
         QStringLiteral("스탬프 취소에 실패했습니다."), QStringLiteral("스탬프 취소 중 오류가 발생했습니다."),
         std::nullopt, true},
        {QStringLiteral("useCoupon"), QStringLiteral("/api/Coupon/CouponUse"), true,
         QStringLiteral("쿠폰 사용에 실패했습니다."), QStringLiteral("쿠폰 사용 중 오류가 발생했습니다."),
         std::nullopt, true},
        {QStringLiteral("cancelCouponUse"), QStringLiteral("/api/Coupon/CouponUseCancel"), true,
         QStringLiteral("쿠폰 사용 취소에 실패했습니다."),
         QStringLiteral("쿠폰 사용 취소 중 오류가 발생했습니다."), std::nullopt, true},
    }};
    return table;
}

} // namespace

const MemberCallRow& memberCallRow(MemberCall call) {
    return rows().at(static_cast<std::size_t>(call));
}
