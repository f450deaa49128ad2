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

// For a reader that walks the document, as an array or object opens: `enclosing` is how many are
// open around it. Throws ParseError past maxDepth.
void checkOpening(std::size_t enclosing);

// The document as a tree. Throws ParseError when it is not valid JSON or nests past maxDepth.
nlohmann::json parse(std::string_view text);

} // namespace BoundedJson
