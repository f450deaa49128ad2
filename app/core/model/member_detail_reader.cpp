#include "app/core/model/member_detail_reader.h"

template <typename Record> void MemberDetailReader::Rows<Record>::take(const Json& row) {
    if (fault) {
        return;
    }
    try {
        records.append(Record::fromJson(row));
    } catch (const ParseError& error) {
        // Held, not thrown: the list may still come again under the same key and replace this one.
        fault = error;
        records.clear();
    }
}

template <typename Record> void MemberDetailReader::Rows<Record>::restart() {
    records.clear();
    fault.reset();
}

MemberDetailReader::MemberDetailReader() {
    readRowsOf(
        "stampLists", [this](const Json& row) { m_stamps.take(row); }, [this] { m_stamps.restart(); });
    readRowsOf(
        "couponLists", [this](const Json& row) { m_coupons.take(row); }, [this] { m_coupons.restart(); });
}

MemberDetail MemberDetailReader::finish() {
    // Nothing read at all reads as null, which is no detail answer either. The rest is read where it
    // lies: a copy would be one more step that recurses once per level.
    if (!complete()) {
        return MemberDetail::fromJson(Json());
    }
    // The lists left in the rest hold no object rows: fromJson finds them empty, or faults on what
    // is left in them.
    MemberDetail detail = MemberDetail::fromJson(rest());
    if (m_stamps.fault) {
        throw *m_stamps.fault;
    }
    if (m_coupons.fault) {
        throw *m_coupons.fault;
    }
    detail.stampLists = std::move(m_stamps.records);
    detail.couponLists = std::move(m_coupons.records);
    return detail;
}
