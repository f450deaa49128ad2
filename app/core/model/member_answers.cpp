#include "app/core/model/member_answers.h"

#include "app/core/model/bounded_json.h"
#include "app/core/model/on_demand_fields.h"

#include <array>
#include <string>

using namespace OnDemandFields;

namespace {

// A top-level list of object rows, read row by row into records. The first row that is not an
// object decides the list's fault (the tree path checks every row's shape before converting any);
// otherwise the first row at fault does. Once at fault, the remaining rows are only checked.
template <typename Record> struct RowList {
    QList<Record> records;
    std::optional<ParseError> shapeFault;
    std::optional<ParseError> rowFault;

    void restart() {
        records.clear();
        shapeFault.reset();
        rowFault.reset();
    }
    bool atFault() const { return shapeFault || rowFault; }
    QList<Record> get() const {
        if (shapeFault) {
            throw *shapeFault;
        }
        if (rowFault) {
            throw *rowFault;
        }
        return records;
    }
};

// Reads the list under `key` (its value at the top level of the answer) with `readRow`, which
// turns one object row into its record, or notes the row's fault.
template <typename Record, typename ReadRow>
void readRows(RowList<Record>& list, const char* key, od::value& value, Answer& answer, ReadRow readRow) {
    list.restart();
    const od::json_type type = typeOf(value);
    if (type == od::json_type::null) {
        skip(value, 1, answer);
        return;
    }
    if (type != od::json_type::array) {
        list.shapeFault = wrongType(key, "an array of objects", type);
        skip(value, 1, answer);
        return;
    }
    for (auto element : take(value.get_array())) {
        od::value& row = held(element);
        const od::json_type rowType = typeOf(row);
        if (rowType != od::json_type::object) {
            if (!list.shapeFault) {
                list.shapeFault = ParseError(std::string("a row of \"") + key + "\" is " + typeName(rowType) +
                                             ", expected an object");
                list.records.clear();
            }
            skip(row, 2, answer);
            continue;
        }
        if (list.atFault()) {
            skip(row, 2, answer);
            continue;
        }
        std::optional<ParseError> fault;
        Record record = readRow(take(row.get_object()), answer, fault);
        if (fault) {
            list.rowFault = std::move(fault);
            list.records.clear();
        } else {
            list.records.append(std::move(record));
        }
    }
}

// The values of a row sit inside the answer, a list and the row.
constexpr std::size_t rowLevel = 3;

// Texts that repeat from row to row (flags, states, names) are made once and shared.
struct StampTexts {
    RepeatedTexts cancelled;
};

StampInfo readStamp(od::object row, Answer& answer, std::optional<ParseError>& fault, StampTexts& shared) {
    StampInfo stamp;
    Slot<bool> idx;
    Slot<int> reqStp;
    for (auto member : row) {
        od::field& field = held(member);
        const std::string_view key = keyOf(field);
        od::value& value = field.value();
        if (key == "idx") {
            number(idx, "idx", value, rowLevel, answer);
        } else if (key == "stP_CONF_NO") {
            stamp.stpConfNo = text(value, rowLevel, answer);
        } else if (key == "orD_NO") {
            stamp.ordNo = text(value, rowLevel, answer);
        } else if (key == "reQ_STP") {
            integer(reqStp, "reQ_STP", value, rowLevel, answer);
        } else if (key == "cncL_YN") {
            stamp.cnclYn = shared.cancelled.text(value, rowLevel, answer);
        } else if (key == "memo") {
            stamp.memo = text(value, rowLevel, answer);
        } else if (key == "reG_DTIME") {
            stamp.regDtime = text(value, rowLevel, answer);
        } else {
            skip(value, rowLevel, answer);
        }
    }
    // In the order the tree path reads the keys, so the same fault is named.
    try {
        idx.get();
        stamp.reqStp = reqStp.get();
    } catch (const ParseError& error) {
        fault = error;
    }
    return stamp;
}

struct CouponTexts {
    RepeatedTexts endDate;
    RepeatedTexts state;
    RepeatedTexts name;
    RepeatedTexts usedAt;
};

CouponInfo readCoupon(od::object row, Answer& answer, std::optional<ParseError>& fault, CouponTexts& shared) {
    CouponInfo coupon;
    std::array<Slot<bool>, 3> numbers;
    static constexpr std::array<const char*, 3> numberKeys{"dscnT_AMT", "dday", "cpN_TRADE_CNT"};
    for (auto member : row) {
        od::field& field = held(member);
        const std::string_view key = keyOf(field);
        od::value& value = field.value();
        if (key == "cpN_NO") {
            coupon.cpnNo = text(value, rowLevel, answer);
        } else if (key == "avaL_TERM_END_DT") {
            coupon.avalTermEndDt = shared.endDate.text(value, rowLevel, answer);
        } else if (key == "cpN_STAT") {
            coupon.cpnStat = shared.state.text(value, rowLevel, answer);
        } else if (key == "cpN_NM") {
            coupon.cpnNm = shared.name.text(value, rowLevel, answer);
        } else if (key == "iF_CPN_MEMO") {
            coupon.ifCpnMemo = text(value, rowLevel, answer);
        } else if (key == "iC_CPN_MEMO") {
            coupon.icCpnMemo = text(value, rowLevel, answer);
        } else if (key == "conF_NO") {
            coupon.confNo = text(value, rowLevel, answer);
        } else if (key == "conF_DTIME") {
            coupon.confDtime = shared.usedAt.text(value, rowLevel, answer);
        } else if (key == numberKeys[0]) {
            number(numbers[0], numberKeys[0], value, rowLevel, answer);
        } else if (key == numberKeys[1]) {
            number(numbers[1], numberKeys[1], value, rowLevel, answer);
        } else if (key == numberKeys[2]) {
            number(numbers[2], numberKeys[2], value, rowLevel, answer);
        } else {
            skip(value, rowLevel, answer);
        }
    }
    try {
        for (const Slot<bool>& slot : numbers) {
            slot.get();
        }
    } catch (const ParseError& error) {
        fault = error;
    }
    return coupon;
}

// The root of an answer that must be an object: entered, or (after checking all of it) refused
// with `what` named as JsonFields::requireObject names it.
od::object rootObject(Answer& answer, const char* what) {
    const od::json_type type = answer.rootType();
    if (type != od::json_type::object) {
        answer.skipRoot();
        throw ParseError(std::string(what) + " is " + typeName(type) + ", expected an object");
    }
    return answer.rootObject();
}

MemberDetail readDetailOnDemand(const JsonBytes& bytes);
QList<MemberInfo> readMemberInfosOnDemand(const JsonBytes& bytes);

std::string_view viewOf(const JsonBytes& bytes) {
    return std::string_view(bytes.data(), std::size_t(bytes.size()));
}

} // namespace

MemberDetail readMemberDetail(const JsonBytes& bytes) {
    try {
        return readDetailOnDemand(bytes);
    } catch (const BeyondOnDemand&) {
        return MemberDetail::fromJson(BoundedJson::parse(viewOf(bytes)));
    }
}

QList<MemberInfo> readMemberInfos(const JsonBytes& bytes) {
    try {
        return readMemberInfosOnDemand(bytes);
    } catch (const BeyondOnDemand&) {
        return memberInfosFromJson(BoundedJson::parse(viewOf(bytes)));
    }
}

namespace {

MemberDetail readDetailOnDemand(const JsonBytes& bytes) {
    Answer answer(bytes);
    Slot<int> stampCount;
    Slot<int> couponCount;
    RowList<StampInfo> stamps;
    RowList<CouponInfo> coupons;
    StampTexts stampTexts;
    CouponTexts couponTexts;
    for (auto member : rootObject(answer, "the detail answer")) {
        od::field& field = held(member);
        const std::string_view key = keyOf(field);
        od::value& value = field.value();
        if (key == "stampCount") {
            integer(stampCount, "stampCount", value, 1, answer);
        } else if (key == "couponCount") {
            integer(couponCount, "couponCount", value, 1, answer);
        } else if (key == "stampLists") {
            readRows(stamps, "stampLists", value, answer,
                     [&stampTexts](od::object row, Answer& in, std::optional<ParseError>& fault) {
                         return readStamp(row, in, fault, stampTexts);
                     });
        } else if (key == "couponLists") {
            readRows(coupons, "couponLists", value, answer,
                     [&couponTexts](od::object row, Answer& in, std::optional<ParseError>& fault) {
                         return readCoupon(row, in, fault, couponTexts);
                     });
        } else {
            skip(value, 1, answer);
        }
    }
    answer.finish();
    MemberDetail detail;
    detail.stampCount = stampCount.get();
    detail.couponCount = couponCount.get();
    detail.stampLists = stamps.get();
    detail.couponLists = coupons.get();
    return detail;
}

QList<MemberInfo> readMemberInfosOnDemand(const JsonBytes& bytes) {
    Answer answer(bytes);
    RowList<MemberInfo> members;
    for (auto member : rootObject(answer, "the search answer")) {
        od::field& field = held(member);
        const std::string_view key = keyOf(field);
        od::value& value = field.value();
        if (key == "memberInfos") {
            readRows(members, "memberInfos", value, answer,
                     [](od::object row, Answer& in, std::optional<ParseError>&) {
                         MemberInfo info;
                         for (auto rowMember : row) {
                             od::field& rowField = held(rowMember);
                             const std::string_view rowKey = keyOf(rowField);
                             if (rowKey == "cell") {
                                 info.cell = text(rowField.value(), rowLevel, in);
                             } else if (rowKey == "mbrSn") {
                                 info.mbrSn = text(rowField.value(), rowLevel, in);
                             } else {
                                 skip(rowField.value(), rowLevel, in);
                             }
                         }
                         return info;
                     });
        } else {
            skip(value, 1, answer);
        }
    }
    answer.finish();
    return members.get();
}

} // namespace
