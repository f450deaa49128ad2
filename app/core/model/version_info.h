#pragma once

#include "app/core/model/json_bytes.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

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
    // The same, straight from the answer's bytes (as fromJson reads a tree of them); an answer that
    // is not an object is refused in the words of `notAnObject`.
    static VersionInfo read(const JsonBytes& bytes,
                            const std::function<std::string(const char*)>& notAnObject);

    bool operator==(const VersionInfo&) const = default;
};
