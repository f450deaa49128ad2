#pragma once

#include <QList>
#include <QString>
#include <QTypeInfo>

#include <nlohmann/json.hpp>

// One row of a search answer. An immutable value: replaced whole, never modified.
struct MemberInfo {
    QString cell;  // the phone number exactly as the server gives it; sent back unchanged as "hp"
    QString mbrSn; // the member's serial number on the server

    // Throws ParseError when `json` is not an object.
    static MemberInfo fromJson(const nlohmann::json& json);

    bool operator==(const MemberInfo&) const = default;
};
// Texts and numbers only: a list of them grows by moving its memory, not each row.
Q_DECLARE_TYPEINFO(MemberInfo, Q_RELOCATABLE_TYPE);

// The rows of a search answer body ("memberInfos"), in the server's order: none when the key is
// absent or null. Throws ParseError when the body is not an object or the rows are not an array of
// objects. Nothing else of the body is read.
QList<MemberInfo> memberInfosFromJson(const nlohmann::json& body);
