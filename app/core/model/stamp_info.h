#pragma once

#include <QString>
#include <QTypeInfo>

#include <nlohmann/json.hpp>

// One row of a member's stamp history. An immutable value: replaced whole, never modified.
// "idx", "mbR_SN", "reG_ID", "moD_DTIME" and "moD_ID" are read but not kept; "idx" must still be a
// number.
struct StampInfo {
    QString stpConfNo; // the stamp number
    QString ordNo;     // the order the grant was booked under
    int reqStp = 0;    // stamps issued
    QString cnclYn;    // "N" while the grant stands
    QString memo;
    QString regDtime; // when it was issued

    // Throws ParseError when `json` is not an object or a number key holds anything but a number.
    static StampInfo fromJson(const nlohmann::json& json);

    bool operator==(const StampInfo&) const = default;
};
// Texts and numbers only: a list of them grows by moving its memory, not each row.
Q_DECLARE_TYPEINFO(StampInfo, Q_RELOCATABLE_TYPE);
