#pragma once

#include <QString>

#include <nlohmann/json.hpp>

// The answer of the version call. Every field is present: a missing key or JSON null gives "".
struct VersionInfo {
    QString latestVer;   // "major.minor.patch" of the latest release
    QString downloadUrl; // where that release is downloaded from
    QString resultCd;    // "0000" is success
    QString resultMsg;   // the server's own sentence for a refusal

    // Reads the four keys, and checks "agentNm" the same way without keeping it. A key holding
    // anything but a string or null (a number, a boolean, an object, an array) throws ParseError:
    // such an answer is unreadable, not empty.
    static VersionInfo fromJson(const nlohmann::json& object);

    bool operator==(const VersionInfo&) const = default;
};
