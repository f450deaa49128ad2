#include "app/core/model/json_rows_reader.h"

#include "app/core/model/bounded_json.h"

#include <algorithm>
#include <utility>

void JsonRowsReader::readRowsOf(std::string key, std::function<void(const Json& row)> takeRow,
                                std::function<void()> restart) {
    m_lists.push_back({std::move(key), std::move(takeRow), std::move(restart)});
}

// An open array only ever grows at its end while it is the innermost open value, so the values on
// the stack of open ones never move while they are open (the parser's own tree builder relies on the
// same).
JsonRowsReader::Json* JsonRowsReader::add(Json&& value) {
    if (m_open.empty()) {
        m_root = std::move(value);
        return &m_root;
    }
    Json& parent = *m_open.back();
    if (parent.is_array()) {
        auto& elements = parent.get_ref<Json::array_t&>();
        elements.push_back(std::move(value));
        return &elements.back();
    }
    *m_member = std::move(value);
    return m_member;
}

void JsonRowsReader::closed() {
    if (m_open.empty()) {
        m_complete = true;
    }
}

// A value with nothing inside it: placed, and complete at once.
bool JsonRowsReader::leaf(Json&& value) {
    add(std::move(value));
    closed();
    return true;
}

bool JsonRowsReader::null() {
    return leaf(Json());
}

bool JsonRowsReader::boolean(bool value) {
    return leaf(Json(value));
}

bool JsonRowsReader::number_integer(number_integer_t value) {
    return leaf(Json(value));
}

bool JsonRowsReader::number_unsigned(number_unsigned_t value) {
    return leaf(Json(value));
}

bool JsonRowsReader::number_float(number_float_t value, const string_t&) {
    return leaf(Json(value));
}

bool JsonRowsReader::string(string_t& value) {
    return leaf(Json(std::move(value)));
}

bool JsonRowsReader::binary(binary_t& value) {
    return leaf(Json::binary(std::move(value)));
}

bool JsonRowsReader::start_object(std::size_t) {
    BoundedJson::checkOpening(m_open.size());
    m_open.push_back(add(Json::object()));
    return true;
}

bool JsonRowsReader::key(string_t& name) {
    // A repeated key replaces the earlier member, as in a parsed tree.
    m_member = &(*m_open.back())[name];
    if (m_open.size() == 1) {
        const auto list = std::find_if(m_lists.begin(), m_lists.end(),
                                       [&name](const RowList& candidate) { return candidate.key == name; });
        m_keyList = list == m_lists.end() ? nullptr : &*list;
        if (m_keyList) {
            m_keyList->restart();
        }
    }
    return true;
}

bool JsonRowsReader::end_object() {
    m_open.pop_back();
    // A row of the open list: its array is the innermost open value again.
    if (m_openList && m_open.size() == 2) {
        auto& rows = m_open.back()->get_ref<Json::array_t&>();
        m_openList->takeRow(rows.back());
        rows.pop_back();
    }
    closed();
    return true;
}

bool JsonRowsReader::start_array(std::size_t) {
    BoundedJson::checkOpening(m_open.size());
    m_open.push_back(add(Json::array()));
    // The value of a top-level key.
    if (m_open.size() == 2) {
        m_openList = m_keyList;
    }
    return true;
}

bool JsonRowsReader::end_array() {
    m_open.pop_back();
    if (m_open.size() == 1) {
        m_openList = nullptr;
    }
    closed();
    return true;
}

bool JsonRowsReader::parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
    // As the parser's own tree builder does: the document is not valid JSON.
    throw error;
}
