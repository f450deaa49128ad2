// The member detail answer read the two ways the program knows: straight from its bytes into the
// records (readMemberDetail, simdjson's on-demand parser, what the member service runs), and as one
// nlohmann tree read by MemberDetail::fromJson (the records' own rules). Both must give the same
// detail, or both refuse the answer. A key given twice counts once, with its last value, in both.

#include "fuzz/fuzz_check.h"

#include "app/core/model/bounded_json.h"
#include "app/core/model/member_answers.h"
#include "app/core/model/member_detail.h"
#include "app/core/model/parse_error.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace {

// As getMemberDetail reads an accepted answer (an empty body never reaches a reader).
std::optional<MemberDetail> readFast(const char* data, std::size_t size) {
    try {
        return readMemberDetail(JsonBytes::copyOf(QByteArrayView(data, qsizetype(size))));
    } catch (const ParseError&) {
        return std::nullopt;
    }
}

std::optional<MemberDetail> readTree(const char* data, std::size_t size) {
    try {
        return MemberDetail::fromJson(BoundedJson::parse(std::string_view(data, size)));
    } catch (const ParseError&) {
        return std::nullopt;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const char* text = reinterpret_cast<const char*>(data);
    const std::optional<MemberDetail> fast = readFast(text, size);
    const std::optional<MemberDetail> tree = readTree(text, size);
    FUZZ_CHECK(fast.has_value() == tree.has_value());
    FUZZ_CHECK(!fast || *fast == *tree);
    return 0;
}
