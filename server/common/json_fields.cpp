/*
 * Reads optional, typed fields out of a JSON request body. ParseRequestBody gives back an object
 * or throws, and the field readers look their key up in it through Find and report a wrong type
 * through WrongType.
 */
#include "server/common/json_fields.hpp"

#include "server/common/api_error.hpp"

namespace velmora::server {

nlohmann::json ParseRequestBody(std::string_view body) {
    if (body.empty()) return nlohmann::json::object();
    // With exceptions off, a syntax error yields a discarded value, which is not an object, so the
    // one test below refuses it along with arrays and bare values.
    nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
    if (!parsed.is_object()) throw ApiError(400, "invalid_json", "The body must be a JSON object.");
    return parsed;
}

namespace {
// The pointer refers into `body`, so it must not outlive it.
const nlohmann::json* Find(const nlohmann::json& body, std::string_view key) {
    const auto it = body.find(key);
    return it == body.end() || it->is_null() ? nullptr : &*it;
}
[[noreturn]] void WrongType(std::string_view key, const char* type) {
    throw ApiError::InvalidArgument(std::string(key) + " must be " + type + ".");
}
}  // namespace

std::string StringField(const nlohmann::json& body, std::string_view key, std::size_t maxBytes) {
    const nlohmann::json* value = Find(body, key);
    if (value == nullptr) return {};
    if (!value->is_string()) WrongType(key, "a string");
    const auto& text = value->get_ref<const std::string&>();
    // size() counts bytes, not characters: an accented letter in UTF-8 takes two or more.
    if (text.size() > maxBytes) {
        throw ApiError::InvalidArgument(std::string(key) + " is too long.");
    }
    return text;
}

bool BoolField(const nlohmann::json& body, std::string_view key, bool fallback) {
    const nlohmann::json* value = Find(body, key);
    if (value == nullptr) return fallback;
    if (!value->is_boolean()) WrongType(key, "true or false");
    return value->get<bool>();
}

}  // namespace velmora::server
