#include "app/core/model/bounded_json.h"

#include "app/core/model/parse_error.h"

namespace BoundedJson {

namespace {

bool opensContainer(nlohmann::json::parse_event_t event) {
    return event == nlohmann::json::parse_event_t::object_start ||
           event == nlohmann::json::parse_event_t::array_start;
}

// The parser hands its callback the number of containers open around the value (0 for the outermost).
template <typename Input> nlohmann::json parseTree(Input&& input) {
    try {
        return nlohmann::json::parse(std::forward<Input>(input),
                                     [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
                                         if (opensContainer(event)) {
                                             checkOpening(static_cast<std::size_t>(depth));
                                         }
                                         return true;
                                     });
    } catch (const nlohmann::json::exception& error) {
        throw ParseError(std::string("the JSON is not valid: ") + error.what());
    }
}

} // namespace

void checkOpening(std::size_t enclosing) {
    if (enclosing >= maxDepth) {
        throw ParseError("the JSON nests deeper than " + std::to_string(maxDepth) + " levels");
    }
}

nlohmann::json parse(std::string_view text) {
    return parseTree(text);
}

bool DepthGuard::start_object(std::size_t elements) {
    checkOpening(m_open);
    ++m_open;
    return m_inner.start_object(elements);
}

bool DepthGuard::end_object() {
    --m_open;
    return m_inner.end_object();
}

bool DepthGuard::start_array(std::size_t elements) {
    checkOpening(m_open);
    ++m_open;
    return m_inner.start_array(elements);
}

bool DepthGuard::end_array() {
    --m_open;
    return m_inner.end_array();
}

} // namespace BoundedJson
