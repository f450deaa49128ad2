#include "app/core/model/text_members.h"

#include "app/core/model/bounded_json.h"
#include "app/core/model/json_fields.h"
#include "app/core/model/on_demand_fields.h"

using namespace OnDemandFields;

TextMembers::TextMembers(const JsonBytes& bytes, std::initializer_list<const char*> keys,
                         const NotAnObject& notAnObject) {
    for (const char* key : keys) {
        m_members.push_back(Member{key, std::nullopt, std::nullopt});
    }
    try {
        readOnDemand(bytes, notAnObject);
    } catch (const BeyondOnDemand&) {
        readTree(bytes, notAnObject);
    }
}

void TextMembers::readTree(const JsonBytes& bytes, const NotAnObject& notAnObject) {
    const nlohmann::json tree = BoundedJson::parse(std::string_view(bytes.data(), std::size_t(bytes.size())));
    if (!tree.is_object()) {
        throw ParseError(notAnObject(tree.type_name()));
    }
    for (Member& member : m_members) {
        const auto found = tree.find(member.key);
        if (found == tree.end() || found->is_null()) {
            member.value.reset();
        } else if (found->is_string()) {
            member.value = JsonFields::unchanged(found->get_ref<const std::string&>());
        } else {
            member.type = found->type_name();
        }
    }
}

void TextMembers::readOnDemand(const JsonBytes& bytes, const NotAnObject& notAnObject) {
    Answer answer(bytes);
    const od::json_type rootType = answer.rootType();
    if (rootType != od::json_type::object) {
        answer.skipRoot();
        throw ParseError(notAnObject(typeName(rootType)));
    }
    for (auto entry : answer.rootObject()) {
        od::field& field = held(entry);
        const std::string_view key = keyOf(field);
        od::value& value = field.value();
        Member* member = nullptr;
        for (Member& candidate : m_members) {
            if (candidate.key == key) {
                member = &candidate;
            }
        }
        if (member == nullptr) {
            skip(value, 1, answer);
            continue;
        }
        const od::json_type type = typeOf(value);
        member->value.reset();
        member->type.reset();
        if (type == od::json_type::string) {
            member->value = OnDemandFields::text(value, 1, answer);
        } else {
            if (type != od::json_type::null) {
                member->type = typeName(type);
            }
            skip(value, 1, answer);
        }
    }
    answer.finish();
}

std::optional<QString> TextMembers::text(const char* key) const {
    for (const Member& member : m_members) {
        if (member.key != key) {
            continue;
        }
        if (member.type) {
            throw ParseError(std::string("\"") + key + "\" is a JSON " + *member.type + ", not a string");
        }
        return member.value;
    }
    return std::nullopt;
}
