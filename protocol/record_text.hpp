#pragma once

// A record's compact JSON appended to a string without building a JSON tree, for the
// messages the server sends on every move. Keys and their order are the record's, as in
// ToBody; it differs in three points that readers do not see (docs/protocol-records.md):
// an empty nested record is left out instead of written as null, control characters go
// out as \u00XX and other bytes as they are, and records with float fields are refused.

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/record_fields.hpp"

namespace velmora::networking {

// `text` as the inside of a JSON string (quotes, backslashes, control characters escaped).
void AppendEscaped(std::string& out, std::string_view text);

namespace record_text_detail {

template <class Int>
void AppendInteger(std::string& out, Int value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

inline void AppendValue(std::string& out, std::int32_t value) {
    AppendInteger(out, value);
}
inline void AppendValue(std::string& out, std::int64_t value) {
    AppendInteger(out, value);
}
inline void AppendValue(std::string& out, bool value) {
    out += value ? "true" : "false";
}
inline void AppendValue(std::string& out, const std::string& value) {
    out += '"';
    AppendEscaped(out, value);
    out += '"';
}
void AppendValue(std::string& out, float value) = delete;

template <Record T>
void AppendValue(std::string& out, const T& record);

template <class T>
void AppendValue(std::string& out, const std::vector<T>& values) {
    out += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ',';
        AppendValue(out, values[i]);
    }
    out += ']';
}

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <Record T>
void AppendValue(std::string& out, const T& record) {
    out += '{';
    bool first = true;
    VisitFields(record, [&](std::string_view name, const auto& field) {
        if constexpr (IsOptional<std::remove_cvref_t<decltype(field)>>::value) {
            if (!field) return;
        }
        if (!first) out += ',';
        first = false;
        out += '"';
        out += name;
        out += "\":";
        if constexpr (IsOptional<std::remove_cvref_t<decltype(field)>>::value) {
            AppendValue(out, *field);
        } else {
            AppendValue(out, field);
        }
    });
    out += '}';
}

}  // namespace record_text_detail

template <Record T>
void AppendRecordText(std::string& out, const T& record) {
    record_text_detail::AppendValue(out, record);
}

// The text in a string with room for a short message, so that it is allocated once.
template <Record T>
std::string RecordText(const T& record) {
    std::string out;
    out.reserve(160);
    AppendRecordText(out, record);
    return out;
}

}  // namespace velmora::networking
