/*
 * Issues and checks signed tokens that carry a user, match, scope, team and expiry. The
 * constructor derives a key from the server secret, and Sign and Verify both use it through Mac. A
 * token is the encoded JSON, a dot and the encoded MAC; Verify checks the MAC before it parses any
 * JSON and returns nothing for a token it refuses.
 */
#include "server/voice/voice_room_token.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "base/base64.hpp"
#include "server/common/secure_random.hpp"

namespace velmora::server {
namespace {

// Changing this label changes the derived key, so tokens signed before would no longer verify.
constexpr std::string_view kPurpose = "velmora voice room token v1";

std::string HmacSha256(std::string_view key, std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest,
             &length) == nullptr) {
        throw std::runtime_error("hmac failed");
    }
    return std::string(reinterpret_cast<const char*>(digest), length);
}

}  // namespace

VoiceRoomTokens::VoiceRoomTokens(std::string_view serverSecret)
    : key_(HmacSha256(serverSecret, kPurpose)) {}

std::string VoiceRoomTokens::Mac(std::string_view payload) const {
    return HmacSha256(key_, payload);
}

std::string VoiceRoomTokens::Sign(const VoiceRoomClaims& claims) const {
    const nlohmann::json payload = {{"u", claims.UserId},      {"m", claims.MatchId},
                                    {"s", claims.Scope},       {"t", claims.Team},
                                    {"exp", claims.ExpiresAt}, {"n", RandomHex(8)}};
    const std::string encoded = engine::Base64UrlEncode(payload.dump());
    // The MAC covers the encoded text, so Verify can check the received characters without
    // rebuilding the JSON.
    return encoded + "." + engine::Base64UrlEncode(Mac(encoded));
}

std::optional<VoiceRoomClaims> VoiceRoomTokens::Verify(std::string_view token,
                                                       std::int64_t now) const {
    const auto dot = token.find('.');
    if (dot == std::string_view::npos || token.size() > 1024) return std::nullopt;
    const std::string_view encoded = token.substr(0, dot);
    const auto mac = engine::Base64UrlDecode(token.substr(dot + 1));
    const std::string expected = Mac(encoded);
    // Sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both
    // sides; its running time does not depend on where they differ.
    if (!mac || mac->size() != expected.size() ||
        CRYPTO_memcmp(mac->data(), expected.data(), expected.size()) != 0) {
        return std::nullopt;
    }
    const auto text = engine::Base64UrlDecode(encoded);
    if (!text) return std::nullopt;
    // With exceptions off, malformed text yields a discarded value, which is not an object.
    const auto payload = nlohmann::json::parse(*text, nullptr, false);
    if (!payload.is_object()) return std::nullopt;
    try {
        VoiceRoomClaims claims{payload.at("u").get<std::string>(),
                               payload.at("m").get<std::string>(),
                               payload.at("s").get<std::string>(), payload.at("t").get<int>(),
                               payload.at("exp").get<std::int64_t>()};
        // The expiry second itself is too late: a token expiring at 1000 passes at 999 and fails
        // at 1000.
        if (claims.ExpiresAt <= now) return std::nullopt;
        return claims;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

}  // namespace velmora::server
