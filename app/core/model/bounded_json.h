#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

// The server's JSON, refused while it is parsed when it nests deeper than any real answer. The
// parser itself keeps no call stack per level, but much of what follows it does (copying a tree,
// dump(), comparing two trees), and a small answer of brackets alone would run any of those out of
// stack. Every answer goes through one of these before anything else sees it.
namespace BoundedJson {

// Arrays and objects inside one another, the outermost counting as one. The deepest real answer
// has three (the detail: its object, a list, a row); the rest is room for values nested inside a
// row, while a step that recurses once per level stays far from the end of a 1 MB stack.
inline constexpr std::size_t maxDepth = 64;

// For a reader that walks the document (or a SAX reader), as an array or object opens: `enclosing`
// is how many are open around it. Throws ParseError past maxDepth.
void checkOpening(std::size_t enclosing);

// The document as a tree. Throws ParseError when it is not valid JSON or nests past maxDepth.
nlohmann::json parse(std::string_view text);

// Hands every event on to `inner`, refusing (ParseError) an array or object past maxDepth, so a SAX
// reader (the log masking's reading of bodies) gets only documents of bounded depth.
class DepthGuard : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit DepthGuard(nlohmann::json_sax<nlohmann::json>& inner)
        : m_inner(inner) {}

    bool null() override { return m_inner.null(); }
    bool boolean(bool value) override { return m_inner.boolean(value); }
    bool number_integer(number_integer_t value) override { return m_inner.number_integer(value); }
    bool number_unsigned(number_unsigned_t value) override { return m_inner.number_unsigned(value); }
    bool number_float(number_float_t value, const string_t& text) override {
        return m_inner.number_float(value, text);
    }
    bool string(string_t& value) override { return m_inner.string(value); }
    bool binary(binary_t& value) override { return m_inner.binary(value); }
    bool start_object(std::size_t elements) override;
    bool key(string_t& name) override { return m_inner.key(name); }
    bool end_object() override;
    bool start_array(std::size_t elements) override;
    bool end_array() override;
    bool parse_error(std::size_t position, const std::string& lastToken,
                     const nlohmann::detail::exception& error) override {
        return m_inner.parse_error(position, lastToken, error);
    }

private:
    nlohmann::json_sax<nlohmann::json>& m_inner;
    std::size_t m_open = 0;
};

} // namespace BoundedJson
