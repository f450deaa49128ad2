#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Reads a JSON document from the parser's events (nlohmann's SAX interface) into a tree, as the
// parser's own tree builder would, with one difference: each object row of a chosen top-level array
// is handed to that array's row function as soon as its closing brace is read, and then leaves the
// tree. A long list thus never exists as one JSON tree, only one row at a time. Everything else stays
// in the tree (`rest()`): the other keys, and whatever in a chosen array is not an object, so that
// the record reading the rest still judges it by its own rules.
//
// What a row function throws stops the parse and leaves through it. A document that is not valid
// JSON throws the parser's own exception; one nested past BoundedJson::maxDepth throws ParseError as
// soon as the level too many opens.
class JsonRowsReader : public nlohmann::json_sax<nlohmann::json> {
public:
    using Json = nlohmann::json;

    // The object rows of the top-level array under `key` go to `takeRow`, in order. `restart` runs
    // each time `key` comes: a repeated key replaces the earlier value, rows included.
    void readRowsOf(std::string key, std::function<void(const Json& row)> takeRow,
                    std::function<void()> restart);

    // Whether a whole document has been read.
    bool complete() const { return m_complete; }
    // The document without the rows handed over.
    const Json& rest() const { return m_root; }

    bool null() override;
    bool boolean(bool value) override;
    bool number_integer(number_integer_t value) override;
    bool number_unsigned(number_unsigned_t value) override;
    bool number_float(number_float_t value, const string_t& text) override;
    bool string(string_t& value) override;
    bool binary(binary_t& value) override;
    bool start_object(std::size_t elements) override;
    bool key(string_t& name) override;
    bool end_object() override;
    bool start_array(std::size_t elements) override;
    bool end_array() override;
    bool parse_error(std::size_t position, const std::string& lastToken,
                     const nlohmann::detail::exception& error) override;

private:
    struct RowList {
        std::string key;
        std::function<void(const Json&)> takeRow;
        std::function<void()> restart;
    };

    // Places a new value where the parse stands: the root, the next element of the open array, or
    // the member of the open object whose key came last.
    Json* add(Json&& value);
    bool leaf(Json&& value);
    void closed();

    std::vector<RowList> m_lists;
    Json m_root;
    // The open arrays and objects, outermost first; an open value never moves (see add).
    std::vector<Json*> m_open;
    Json* m_member = nullptr;
    // The row list of the top-level key read last, and the one whose array is open.
    const RowList* m_keyList = nullptr;
    const RowList* m_openList = nullptr;
    bool m_complete = false;
};
