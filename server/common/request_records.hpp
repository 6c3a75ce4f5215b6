#pragma once

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "protocol/record_json.hpp"
#include "server/common/api_error.hpp"

namespace velmora::server {

// The contract leaves an absent field at its default; a request that cannot do without a
// field names it here. Throws networking::RecordFormatError for the first one missing or null.
template <networking::Record T>
void RequireFields(const nlohmann::json& body, std::initializer_list<std::string_view> keys) {
    for (const std::string_view key : keys) {
        const auto found = body.is_object() ? body.find(key) : body.end();
        if (found == body.end() || found->is_null()) {
            throw networking::RecordFormatError(
                std::string(networking::record_detail::InfoOf<T>().name) + " field \"" +
                std::string(key) + "\" is required");
        }
    }
}

// A remote procedure's request record, read by the contract's rules; a body that does not
// fit is refused with invalid_argument and the contract's message (field path, expected type).
template <networking::Record T>
T RequestRecord(const nlohmann::json& body) {
    try {
        return networking::FromJson<T>(body);
    } catch (const networking::RecordFormatError& error) {
        throw ApiError::InvalidArgument(error.what());
    }
}

// A match message's body, read by the contract's rules; nullopt when it is not that record.
template <networking::Record T>
std::optional<T> MessageRecord(std::string_view body,
                               std::initializer_list<std::string_view> required = {}) {
    try {
        const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
        RequireFields<T>(json, required);
        return networking::FromJson<T>(json);
    } catch (const networking::RecordFormatError&) {
        return std::nullopt;
    }
}

}  // namespace velmora::server
