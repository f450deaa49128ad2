/*
 * Maps a ResultCode to the code text and the Korean message that an answer carries. Both public
 * functions go through the one switch in entry(), so a code and its message cannot drift apart.
 * The table holds no state and allocates nothing until a QString is built from the chosen literal.
 */
#include "backoffice/result_code.h"

namespace {

// Both pointers refer to string literals, which live as long as the program, so an Entry can be
// returned by value and needs no cleanup.
struct Entry {
    const char* code;
    const char* message;
};

// The switch has a case for each enumerator and no default, so a compiler with switch warnings on
// points out a newly added ResultCode that has no text here.
Entry entry(ResultCode code) {
    switch (code) {
    case ResultCode::Ok:
        return {"0000", "정상 처리되었습니다."};
    case ResultCode::AlreadyRegistered:
        return {"9999", "이미 가입된 회원입니다."};
    case ResultCode::InvalidPhoneNumber:
        return {"1001", "휴대폰 번호는 01로 시작하는 11자리 숫자로 입력해주세요."};
    case ResultCode::InvalidSearchDigits:
        return {"1002", "휴대폰 번호 뒤 4자리를 숫자로 입력해주세요."};
    case ResultCode::MemberNotFound:
        return {"1003", "회원 정보를 찾을 수 없습니다."};
    case ResultCode::InvalidBrand:
        return {"1101", "브랜드 정보가 올바르지 않습니다."};
    case ResultCode::ShopMismatch:
        return {"1102", "로그인한 매장에서만 처리할 수 있습니다."};
    case ResultCode::DuplicateOrderNo:
        return {"1103", "이미 처리된 주문번호입니다."};
    // The range in this message is fixed text, while grantStamps checks against
    // maximumStampsPerGrant, so a change of that limit has to be made here too.
    case ResultCode::InvalidStampCount:
        return {"1201", "적립할 스탬프 수가 올바르지 않습니다. (1~99개)"};
    case ResultCode::StampGrantNotFound:
        return {"1202", "스탬프 적립 내역을 찾을 수 없습니다."};
    case ResultCode::StampAlreadyCancelled:
        return {"1203", "이미 취소된 스탬프입니다."};
    case ResultCode::StampGrantFromOtherShop:
        return {"1204", "다른 매장에서 적립한 스탬프는 취소할 수 없습니다."};
    case ResultCode::StampsSpentOnCoupon:
        return {"1205", "사용, 만료 또는 발급 취소된 쿠폰으로 전환된 스탬프는 취소할 수 없습니다."};
    case ResultCode::CouponNotFound:
        return {"1301", "쿠폰 정보를 찾을 수 없습니다."};
    case ResultCode::CouponAlreadyUsed:
        return {"1302", "이미 사용된 쿠폰입니다."};
    case ResultCode::CouponIssueCancelled:
        return {"1303", "발급이 취소된 쿠폰입니다."};
    case ResultCode::CouponExpired:
        return {"1304", "사용 기한이 지난 쿠폰입니다."};
    case ResultCode::CouponUseNotFound:
        return {"1305", "쿠폰 사용 내역을 찾을 수 없습니다."};
    case ResultCode::CouponUsedAtOtherShop:
        return {"1306", "다른 매장에서 사용한 쿠폰은 취소할 수 없습니다."};
    case ResultCode::UnknownAgent:
        return {"1501", "등록되지 않은 에이전트입니다."};
    case ResultCode::BadCredentials:
        return {"8401", "아이디 또는 비밀번호가 올바르지 않습니다."};
    case ResultCode::BadRequest:
        return {"8400", "요청 형식이 올바르지 않습니다."};
    case ResultCode::Unauthorized:
        return {"8402", "로그인이 필요합니다. 다시 로그인해주세요."};
    case ResultCode::NotFound:
        return {"8404", "요청한 기능을 찾을 수 없습니다."};
    case ResultCode::MethodNotAllowed:
        return {"8405", "허용되지 않은 요청 방식입니다."};
    case ResultCode::LengthRequired:
        return {"8411", "요청 본문의 길이를 알 수 없습니다."};
    // The 64KiB in the message repeats the default RequestLimits::maxBodyBytes (64 * 1024) and
    // does not follow a different limit given at run time.
    case ResultCode::PayloadTooLarge:
        return {"8413", "요청 본문이 너무 큽니다. (최대 64KiB)"};
    case ResultCode::TooManyRequests:
        return {"8429", "요청이 많아 처리하지 못했습니다. 잠시 후 다시 시도해주세요."};
    case ResultCode::HeadersTooLarge:
        return {"8431", "요청 헤더가 너무 큽니다."};
    case ResultCode::InternalError:
        return {"8500", "서버 내부 오류가 발생했습니다."};
    }
    // Reached only by a value outside the enumerators, such as a cast integer; it is answered like
    // InternalError instead of running off the end of the function.
    return {"8500", "서버 내부 오류가 발생했습니다."};
}

} // namespace

QString resultCodeText(ResultCode code) {
    return QString::fromLatin1(entry(code).code);
}

// The messages are Korean and need UTF-8 decoding; the codes above are plain digits, for which
// Latin-1 is enough.
QString resultMessage(ResultCode code) {
    return QString::fromUtf8(entry(code).message);
}
