#pragma once

#include <QString>

// Outcomes of the back office's calls. Each has the "resultCd" text and the Korean "resultMsg" that the
// answers carry; Ok is "0000", AlreadyRegistered is the registration call's "9999". The list is documented
// in backoffice/README.md.
enum class ResultCode {
    Ok,
    AlreadyRegistered,
    InvalidPhoneNumber,
    InvalidSearchDigits,
    MemberNotFound,
    InvalidBrand,
    ShopMismatch,
    DuplicateOrderNo,
    InvalidStampCount,
    StampGrantNotFound,
    StampAlreadyCancelled,
    StampGrantFromOtherShop,
    StampsSpentOnCoupon,
    CouponNotFound,
    CouponAlreadyUsed,
    CouponIssueCancelled,
    CouponExpired,
    CouponUseNotFound,
    CouponUsedAtOtherShop,
    UnknownAgent,
    BadCredentials,
    BadRequest,
    Unauthorized,
    NotFound,
    MethodNotAllowed,
    LengthRequired,
    PayloadTooLarge,
    TooManyRequests,
    HeadersTooLarge,
    InternalError,
};

QString resultCodeText(ResultCode code);
QString resultMessage(ResultCode code);
