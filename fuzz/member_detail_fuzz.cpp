// The member detail answer read the two ways the program has: row by row while it is parsed (the reader
// the member service hands the HTTP client), and as one tree read by MemberDetail::fromJson. Both must
// give the same detail, or both refuse the answer. A key given twice counts once, with its last value, in
// both ways.

#include "fuzz/fuzz_check.h"

#include "app/core/model/bounded_json.h"
#include "app/core/model/member_detail.h"
#include "app/core/model/member_detail_reader.h"
#include "app/core/model/parse_error.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <istream>
#include <optional>
#include <streambuf>

namespace {

// The body as the HTTP client hands it to the parser: a stream that refills from the reply's buffer in
// pieces of at most 16 KiB.
class PieceStream : public std::streambuf {
public:
    PieceStream(const char* data, std::size_t size)
        : m_data(data)
        , m_size(size) {}

protected:
    int_type underflow() override {
        const std::size_t count = std::min(m_piece.size(), m_size - m_position);
        if (count == 0) {
            return traits_type::eof();
        }
        std::memcpy(m_piece.data(), m_data + m_position, count);
        m_position += count;
        setg(m_piece.data(), m_piece.data(), m_piece.data() + count);
        return traits_type::to_int_type(m_piece.front());
    }

private:
    const char* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
    std::array<char, 16 * 1024> m_piece;
};

// As getMemberDetail reads an accepted answer; an empty body never reaches the parser.
std::optional<MemberDetail> readStreamed(const char* data, std::size_t size) {
    MemberDetailReader reader;
    try {
        if (size > 0) {
            PieceStream pieces(data, size);
            std::istream input(&pieces);
            BoundedJson::DepthGuard bounded(reader);
            if (!nlohmann::json::sax_parse(input, &bounded)) {
                return std::nullopt;
            }
        }
        return reader.finish();
    } catch (const ParseError&) {
        return std::nullopt;
    } catch (const nlohmann::json::exception&) {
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
    const char* text = reinterpret_cast<const char*>(data);
    const std::optional<MemberDetail> streamed = readStreamed(text, size);
    const std::optional<MemberDetail> tree = readTree(text, size);
    FUZZ_CHECK(streamed.has_value() == tree.has_value());
    FUZZ_CHECK(!streamed || *streamed == *tree);
    return 0;
}
