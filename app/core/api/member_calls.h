#pragma once

#include <QString>

#include <optional>
#include <utility>

// The seven calls of MemberService.
enum class MemberCall {
    searchMember,
    getMemberDetail,
    addTempMember,
    saveStamp,
    cancelStamp,
    useCoupon,
    cancelCouponUse
};

// How one member call is sent and how its failures read: the row of the call in the table of
// messages every member call follows.
struct MemberCallRow {
    // The operation's name in diagnostic lines: "MemberService.<name> ...".
    QString name;
    // POSTed to, relative to the server's base address.
    QString path;
    // Whether the answer is checked as a result envelope ("0000" succeeds); search and detail take
    // any accepted answer as data.
    bool readsEnvelope = false;
    // The sentence of a refusal without a "resultMsg" (envelope calls only).
    QString refusalMessage;
    // The sentence of a fault while sending or reading (wrong shape, wrong JSON type).
    QString unexpectedMessage;
    // A result code with a sentence of its own, tested before "0000".
    std::optional<std::pair<QString, QString>> specialCode;
    // Whether the body of an answer with a refused status is written to the diagnostic output.
    bool logsBadResponseBody = false;
};

// The row of `call`; rows live for the whole program.
const MemberCallRow& memberCallRow(MemberCall call);
