// An accepted JSON answer as the member service reads it: the search rows (memberInfos) and the result
// envelope of the write calls, each read straight from the bytes (simdjson's on-demand parser, as the
// service does) and, for comparison, from an nlohmann tree by the records' own rules. Both ways give
// the same rows and the same outcome of the envelope, or both refuse the answer; what a result says
// must follow from the answer.

#include "fuzz/fuzz_check.h"

#include "app/core/api/app_exception.h"
#include "app/core/api/result_envelope.h"
#include "app/core/model/bounded_json.h"
#include "app/core/model/json_fields.h"
#include "app/core/model/member_answers.h"
#include "app/core/model/member_info.h"
#include "app/core/model/parse_error.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace {

const QString refusal = QStringLiteral("refused");
const std::pair<QString, QString> special{QStringLiteral("9999"), QStringLiteral("already a member")};

std::optional<QList<MemberInfo>> rowsFast(const HttpBody& body) {
    try {
        return readMemberInfos(jsonAnswer(body));
    } catch (const ParseError&) {
        return std::nullopt;
    }
}

std::optional<QList<MemberInfo>> rowsTree(const nlohmann::json& tree) {
    try {
        return memberInfosFromJson(tree);
    } catch (const ParseError&) {
        return std::nullopt;
    }
}

// "ok", the refusal's message, or "parse".
QString envelopeFast(const HttpBody& body) {
    try {
        checkResultEnvelope(body, refusal, special);
        return QStringLiteral("ok");
    } catch (const AppException& refused) {
        return QStringLiteral("refused: ") + refused.message();
    } catch (const ParseError&) {
        return QStringLiteral("parse");
    }
}

// The envelope's rules over a tree: the tree path the answer once took.
QString envelopeTree(const nlohmann::json& tree) {
    try {
        JsonFields::requireObject(tree, "the response body");
        const std::optional<QString> code = JsonFields::optionalText(tree, "resultCd");
        if (code == special.first) {
            return QStringLiteral("refused: ") + special.second;
        }
        if (code == QStringLiteral("0000")) {
            return QStringLiteral("ok");
        }
        return QStringLiteral("refused: ") + JsonFields::optionalText(tree, "resultMsg").value_or(refusal);
    } catch (const ParseError&) {
        return QStringLiteral("parse");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0; // an empty body never reaches a reader
    }
    HttpBody body;
    body.kind = HttpBody::Kind::Json;
    body.json = JsonBytes::copyOf(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    nlohmann::json tree;
    try {
        tree = BoundedJson::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const ParseError&) {
        // The tree parse refuses it: so must both readers.
        FUZZ_CHECK(!rowsFast(body));
        FUZZ_CHECK(envelopeFast(body) == QStringLiteral("parse"));
        return 0;
    }

    const auto fast = rowsFast(body);
    FUZZ_CHECK(fast == rowsTree(tree));
    if (fast) {
        FUZZ_CHECK(tree.is_object());
        const auto rows = tree.find("memberInfos");
        if (rows == tree.end() || rows->is_null()) {
            FUZZ_CHECK(fast->isEmpty());
        } else {
            FUZZ_CHECK(rows->is_array());
            FUZZ_CHECK(std::size_t(fast->size()) == rows->size());
        }
    }

    const QString envelope = envelopeFast(body);
    FUZZ_CHECK(envelope == envelopeTree(tree));
    if (envelope == QStringLiteral("ok")) {
        // Only "0000" completes.
        const auto code = tree.find("resultCd");
        FUZZ_CHECK(code != tree.end() && code->is_string() && code->get<std::string>() == "0000");
    } else if (envelope.startsWith(QStringLiteral("refused: "))) {
        const auto code = tree.find("resultCd");
        const bool isSpecial = code != tree.end() && code->is_string() && code->get<std::string>() == "9999";
        FUZZ_CHECK(!isSpecial || envelope == QStringLiteral("refused: ") + special.second);
    }
    return 0;
}
