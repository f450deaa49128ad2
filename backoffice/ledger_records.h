#pragma once

#include <QDate>
#include <QList>
#include <QString>

// Rows of the back office's database, as the store reads and writes them. Times are Korea wall-clock text
// ("2026-12-15 14:03:22"), dates "2026-12-15"; an empty text means "not set".

struct ShopRow {
    QString shopCd;
    QString shopNm;
    QString brandId;
};

struct StaffRow {
    qint64 userSn = 0;
    QString userId;
    QString shopCd;
    QString passwordHash;
};

struct MemberRow {
    qint64 mbrSn = 0;
    QString hp;
    QString joinType;
    QString memo;
    QString regDtime;
    QString regId;
};

// One grant of stamps. usedStp of its reqStp stamps have been turned into coupons.
struct StampGrantRow {
    qint64 idx = 0;
    QString stpConfNo;
    qint64 mbrSn = 0;
    QString ordNo;
    QString shopCd;
    int reqStp = 0;
    int usedStp = 0;
    QString cnclYn = QStringLiteral("N");
    QString memo;
    QString regDtime;
    QString regId;
    QString modDtime;
    QString modId;
};

// One coupon. cpnStat: "IF" issued, "UF" used, "IC" issue cancelled. confNo and confDtime are set while it
// is used; useOrdNo and useShopCd name the redemption.
struct CouponRow {
    qint64 cpnSn = 0;
    QString cpnNo;
    qint64 mbrSn = 0;
    QString cpnBaseSn;
    QString cpnNm;
    QString guidTxt;
    QString cpnTp;
    QString dscntSct;
    int dscntAmt = 0;
    QDate avalStrtDt;
    QDate avalEndDt;
    QString cpnStat = QStringLiteral("IF");
    QString regDtime;
    QString modDtime;
    QString tracNo;
    int tradeCnt = 0;
    QString ifRegId;
    QString ifMemo;
    QString icRegId;
    QString icMemo;
    QString confNo;
    QString confDtime;
    QString useOrdNo;
    QString useShopCd;
};

// Stamps of one grant that went into one coupon.
struct CouponSourceRow {
    qint64 cpnSn = 0;
    qint64 idx = 0;
    int stamps = 0;
};
