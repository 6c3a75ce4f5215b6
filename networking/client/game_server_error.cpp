/*
 * Builds the exception for a failed HTTP answer, reading the body leniently: fields that are
 * missing or mistyped, and text that is not JSON, count as empty instead of raising a second
 * error.
 */
#include "networking/client/game_server_error.hpp"

#include <nlohmann/json.hpp>

namespace velmora::networking {

namespace {

std::string StringField(const nlohmann::json& object, const char* name) {
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string{};
}

}  // namespace

GameServerError ErrorFromHttpAnswer(int status, std::string_view body) {
    std::string code;
    std::string message;
    const auto json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_object()) {
        const auto error = json.find("error");
        if (error != json.end() && error->is_object()) {
            code = StringField(*error, "code");
            message = StringField(*error, "message");
        }
    }
    // A 503 with an HTML body reads "The game server answered HTTP 503."; with only the code
    // "busy" it ends in "HTTP 503 (busy)."
    if (message.empty()) {
        message = "The game server answered HTTP " + std::to_string(status) +
                  (code.empty() ? std::string{} : " (" + code + ")") + ".";
    }
    return GameServerError(message, code, status);
}

}  // namespace velmora::networking
