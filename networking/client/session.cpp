/*
 * Reads the user and expiry out of a session token's middle part without checking its signature,
 * and compares that expiry with a given time.
 */
#include "networking/client/session.hpp"

#include <nlohmann/json.hpp>

#include "base/base64.hpp"

namespace velmora::networking {

std::optional<Session> Session::Restore(const std::string& authToken,
                                        const std::string& refreshToken) {
    // The payload lies between the first two dots: in "h.p.s" they are at 1 and 3, so substr(2, 1)
    // gives "p".
    const auto firstDot = authToken.find('.');
    if (firstDot == std::string::npos) return std::nullopt;
    const auto secondDot = authToken.find('.', firstDot + 1);
    if (secondDot == std::string::npos) return std::nullopt;
    const auto payloadText = engine::Base64UrlDecode(
        std::string_view(authToken).substr(firstDot + 1, secondDot - firstDot - 1));
    if (!payloadText) return std::nullopt;

    const auto payload = nlohmann::json::parse(*payloadText, nullptr, false);
    if (!payload.is_object()) return std::nullopt;
    const auto uid = payload.find("uid");
    const auto exp = payload.find("exp");
    if (uid == payload.end() || !uid->is_string() || uid->get_ref<const std::string&>().empty()) {
        return std::nullopt;
    }
    // An expiry written as a string or with a fraction is refused, while a missing username below
    // only leaves it empty.
    if (exp == payload.end() || !exp->is_number_integer()) return std::nullopt;

    Session session;
    session.authToken_ = authToken;
    session.refreshToken_ = refreshToken;
    session.userId_ = uid->get<std::string>();
    session.expireTime_ = exp->get<std::int64_t>();
    const auto usn = payload.find("usn");
    if (usn != payload.end() && usn->is_string()) session.username_ = usn->get<std::string>();
    return session;
}

bool Session::HasExpired(std::chrono::system_clock::time_point at) const {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch()).count();
    // The expiry second itself counts as expired: with 1000, a time of 999.9 is cut to 999 and
    // passes, 1000 does not.
    return expireTime_ <= seconds;
}

}  // namespace velmora::networking
