#pragma once

#include "app/models/json_rows_reader.h"
#include "app/models/member_detail.h"

// Reads a detail answer while it is being parsed: each stamp and coupon row becomes its record as
// soon as it has been read, so a member with thousands of rows never exists as one whole JSON tree
// (several times the size of the answer) beside the records. The rules are MemberDetail::fromJson's,
// row for row; a row at fault stops the parse where it stands.
//
//     MemberDetailReader reader;
//     nlohmann::json::sax_parse(bytes, &reader);
//     MemberDetail detail = reader.finish();
//
// One reader reads one answer.
class MemberDetailReader : public JsonRowsReader {
public:
    MemberDetailReader();
    MemberDetailReader(const MemberDetailReader&) = delete;
    MemberDetailReader& operator=(const MemberDetailReader&) = delete;

    // The detail: the answer without its rows, read by MemberDetail::fromJson, with the rows
    // converted on the way. Throws ParseError as fromJson does, also when no whole answer reached the
    // reader (an answer that is not JSON).
    MemberDetail finish();

private:
    QList<StampInfo> m_stamps;
    QList<CouponInfo> m_coupons;
};
