#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace velmora::server {

// A request body: a JSON object, or "{}" for an empty body; ApiError invalid_json otherwise.
nlohmann::json ParseRequestBody(std::string_view body);

// Typed fields of a request record: a missing or null field takes the default, a
// field of another type is refused with ApiError invalid_argument.
std::string StringField(const nlohmann::json& body, std::string_view key,
                        std::size_t maxBytes = 4096);
bool BoolField(const nlohmann::json& body, std::string_view key, bool fallback = false);

}  // namespace velmora::server
