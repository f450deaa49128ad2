// An accepted JSON answer as the member service reads it: the search rows (memberInfos) and the result
// envelope of the write calls. Either gives its result or refuses the answer with the program's own
// failures; what a result says must follow from the answer.

#include "fuzz/fuzz_check.h"

#include "app/core/api/app_exception.h"
#include "app/core/api/result_envelope.h"
#include "app/core/model/bounded_json.h"
#include "app/core/model/member_info.h"
#include "app/core/model/parse_error.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HttpBody body;
    try {
        body.json = BoundedJson::parse(std::string_view(reinterpret_cast<const char*>(data), size));
        body.kind = HttpBody::Kind::Json;
    } catch (const ParseError&) {
        return 0; // the client refuses it before any of the code below sees it
    }

    try {
        const QList<MemberInfo> members = memberInfosFromJson(body.json);
        FUZZ_CHECK(body.json.is_object());
        const auto rows = body.json.find("memberInfos");
        if (rows == body.json.end() || rows->is_null()) {
            FUZZ_CHECK(members.isEmpty());
        } else {
            FUZZ_CHECK(rows->is_array());
            FUZZ_CHECK(std::size_t(members.size()) == rows->size());
        }
    } catch (const ParseError&) {
    }

    const QString refusal = QStringLiteral("refused");
    const std::pair<QString, QString> special{QStringLiteral("9999"), QStringLiteral("already a member")};
    try {
        checkResultEnvelope(body, refusal, special);
        // Only "0000" completes.
        const auto code = body.json.find("resultCd");
        FUZZ_CHECK(code != body.json.end() && code->is_string() && code->get<std::string>() == "0000");
    } catch (const AppException& refused) {
        FUZZ_CHECK(body.json.is_object());
        const auto code = body.json.find("resultCd");
        const bool isSpecial =
            code != body.json.end() && code->is_string() && code->get<std::string>() == "9999";
        FUZZ_CHECK(!isSpecial || refused.message() == special.second);
    } catch (const ParseError&) {
    }
    return 0;
}
