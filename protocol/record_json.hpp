#pragma once

// The JSON form of the wire records.
//
// Writing (ToJson, ToBody): every field of the record in its declared order; an empty
// nested record (std::optional) is written as null. Bodies are compact; bytes of a string
// that are not UTF-8 go out as U+FFFD rather than failing the send.
//
// Reading (FromJson, ParseBody): the body must be an object; only the record's own fields
// are read and unknown keys are ignored. A key that is absent or null leaves the field at
// its default, for every type: arrays stay empty, nested records stay std::nullopt,
// scalars keep their initialiser. Any other value must fit the field, or RecordFormatError
// names the field ("MatchSnapshot field \"players[1].color\": ..."):
//   int, long  a JSON integer, or a number with no fraction, within the type's range
//   float      any JSON number within float's range
//   double     any JSON number
//   bool       true or false only (no numbers)
//   string     a JSON string only
//   array      a JSON array; a null element is an error
//   map        a JSON object (std::map<std::string, T>); a null value is an error
//   record     a JSON object
// A record with no fields accepts any answer at all.

#include <cstddef>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "protocol/record_fields.hpp"

namespace velmora::networking {

class RecordFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The body of an operation that has no request record.
inline constexpr std::string_view kEmptyBody = "{}";

namespace record_detail {

template <class T>
constexpr RecordInfo InfoOf() {
    return DescribeRecord(static_cast<const T*>(nullptr));
}

// Where a value sits in the body being read; formatted only when reading fails.
struct FieldPath {
    const FieldPath* parent = nullptr;  // nullptr at the record itself
    std::string_view name;              // field name, record name at the top, empty for an element
    std::size_t index = 0;              // position of an array element
};

[[noreturn]] void ThrowMismatch(const FieldPath& path, std::string_view expected,
                                const nlohmann::json& value);

void ReadValue(const nlohmann::json& json, std::int32_t& out, const FieldPath& path);
void ReadValue(const nlohmann::json& json, std::int64_t& out, const FieldPath& path);
void ReadValue(const nlohmann::json& json, float& out, const FieldPath& path);
void ReadValue(const nlohmann::json& json, double& out, const FieldPath& path);
void ReadValue(const nlohmann::json& json, bool& out, const FieldPath& path);
void ReadValue(const nlohmann::json& json, std::string& out, const FieldPath& path);

template <Record T>
void ReadValue(const nlohmann::json& json, T& out, const FieldPath& path);

template <class T>
void ReadValue(const nlohmann::json& json, std::vector<T>& out, const FieldPath& path) {
    if (!json.is_array()) ThrowMismatch(path, "array", json);
    out.clear();
    out.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
        T item{};
        ReadValue(json[i], item, FieldPath{&path, {}, i});
        out.push_back(std::move(item));
    }
}

template <class T>
void ReadValue(const nlohmann::json& json, std::map<std::string, T>& out, const FieldPath& path) {
    if (!json.is_object()) ThrowMismatch(path, "object", json);
    out.clear();
    for (auto it = json.begin(); it != json.end(); ++it) {
        T item{};
        ReadValue(it.value(), item, FieldPath{&path, it.key()});
        out.emplace(it.key(), std::move(item));
    }
}

template <class T>
void ReadValue(const nlohmann::json& json, std::optional<T>& out, const FieldPath& path) {
    if (!out) out.emplace();
    ReadValue(json, *out, path);
}

template <Record T>
void ReadValue(const nlohmann::json& json, T& out, const FieldPath& path) {
    if (!json.is_object()) ThrowMismatch(path, "object", json);
    VisitFields(out, [&](std::string_view name, auto& field) {
        const auto found = json.find(name);
        if (found == json.end() || found->is_null()) return;
        ReadValue(*found, field, FieldPath{&path, name});
    });
}

inline void WriteValue(nlohmann::ordered_json& out, std::int32_t value) {
    out = value;
}
inline void WriteValue(nlohmann::ordered_json& out, std::int64_t value) {
    out = value;
}
inline void WriteValue(nlohmann::ordered_json& out, double value) {
    out = value;
}
inline void WriteValue(nlohmann::ordered_json& out, bool value) {
    out = value;
}
inline void WriteValue(nlohmann::ordered_json& out, const std::string& value) {
    out = value;
}
void WriteValue(nlohmann::ordered_json& out, float value);

template <Record T>
void WriteValue(nlohmann::ordered_json& out, const T& record);

template <class T>
void WriteValue(nlohmann::ordered_json& out, const std::vector<T>& values) {
    out = nlohmann::ordered_json::array();
    for (const T& value : values) {
        WriteValue(out.emplace_back(), value);
    }
}

template <class T>
void WriteValue(nlohmann::ordered_json& out, const std::map<std::string, T>& values) {
    out = nlohmann::ordered_json::object();
    for (const auto& [key, value] : values) {
        WriteValue(out[key], value);
    }
}

template <class T>
void WriteValue(nlohmann::ordered_json& out, const std::optional<T>& value) {
    if (value) {
        WriteValue(out, *value);
    } else {
        out = nullptr;
    }
}

template <Record T>
void WriteValue(nlohmann::ordered_json& out, const T& record) {
    out = nlohmann::ordered_json::object();
    VisitFields(record, [&](std::string_view name, const auto& field) {
        WriteValue(out[std::string{name}], field);
    });
}

std::string Dump(const nlohmann::ordered_json& json);
nlohmann::json Parse(std::string_view text, std::string_view recordName);

template <class Json>
concept JsonValue =
    std::same_as<Json, nlohmann::json> || std::same_as<Json, nlohmann::ordered_json>;

}  // namespace record_detail

template <Record T>
nlohmann::ordered_json ToJson(const T& record) {
    nlohmann::ordered_json json;
    record_detail::WriteValue(json, record);
    return json;
}

// The compact JSON text of a record, as a request body.
template <Record T>
std::string ToBody(const T& record) {
    return record_detail::Dump(ToJson(record));
}

// Reads json into record; fields the body does not give keep their current values.
template <Record T>
void ReadInto(const nlohmann::json& json, T& record) {
    if constexpr (record_detail::InfoOf<T>().fieldCount > 0) {
        record_detail::ReadValue(json, record, {nullptr, record_detail::InfoOf<T>().name});
    }
}

template <Record T>
T FromJson(const nlohmann::json& json) {
    T record{};
    ReadInto(json, record);
    return record;
}

// Reads an answer's text; invalid JSON is a RecordFormatError too.
template <Record T>
T ParseBody(std::string_view text) {
    if constexpr (record_detail::InfoOf<T>().fieldCount == 0) {
        return T{};
    } else {
        return FromJson<T>(record_detail::Parse(text, record_detail::InfoOf<T>().name));
    }
}

// Hooks for nlohmann-json, so that records also convert inside larger JSON values
// (json = record, json.get<Record>()) by the same rules.
template <record_detail::JsonValue Json, Record T>
void to_json(Json& json, const T& record) {
    json = ToJson(record);
}

template <record_detail::JsonValue Json, Record T>
void from_json(const Json& json, T& record) {
    if constexpr (std::same_as<Json, nlohmann::json>) {
        ReadInto(json, record);
    } else {
        ReadInto(nlohmann::json(json), record);
    }
}

}  // namespace velmora::networking
