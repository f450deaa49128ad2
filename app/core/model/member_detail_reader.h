#pragma once

#include "app/core/model/json_rows_reader.h"
#include "app/core/model/member_detail.h"
#include "app/core/model/parse_error.h"

#include <optional>

// Reads a detail answer while it is being parsed: each stamp and coupon row becomes its record as
// soon as it has been read, so a member with thousands of rows never exists as one whole JSON tree
// (several times the size of the answer) beside the records. The rules are MemberDetail::fromJson's,
// row for row, and so is the outcome: where a key comes twice, the last one counts, so a row at
// fault fails the detail only once the answer has ended without that list being given again.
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
    // The records of one list as far as it has been read, or the fault of its first row at fault
    // (after which the list's remaining rows are not converted).
    template <typename Record> struct Rows {
        QList<Record> records;
        std::optional<ParseError> fault;

        void take(const Json& row);
        void restart();
    };

    Rows<StampInfo> m_stamps;
    Rows<CouponInfo> m_coupons;
};
