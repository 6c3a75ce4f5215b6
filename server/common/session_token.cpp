/*
 * Issues and checks signed tokens of three base64url parts joined by dots: header, payload and
 * signature. Sign and Verify share EncodedHeader, KindName and Mac, so one compares against just
 * what the other writes. Verify settles the signature first and parses the payload only once it
 * matches; a check that fails gives nullopt, without telling which.
 */
#include "server/common/session_token.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "base/base64.hpp"

namespace velmora::server {
namespace {

constexpr std::string_view kHeaderJson = R"({"alg":"HS256","typ":"JWT"})";

// Encoded once, on the first call; the initialisation of a local static is thread-safe.
const std::string& EncodedHeader() {
    static const std::string header = engine::Base64UrlEncode(kHeaderJson);
    return header;
}

// These names are stored in issued tokens, so changing one makes Verify refuse the tokens that
// carry the old name.
const char* KindName(TokenKind kind) {
    return kind == TokenKind::Session ? "session" : "refresh";
}

}  // namespace

TokenSigner::TokenSigner(std::string secret) : secret_(std::move(secret)) {
    if (secret_.size() < 32) throw std::invalid_argument("token secret too short");
}

// Returns the raw digest bytes, not text: Sign encodes them, Verify compares them with the decoded
// signature.
std::string TokenSigner::Mac(std::string_view signingInput) const {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (HMAC(EVP_sha256(), secret_.data(), static_cast<int>(secret_.size()),
             reinterpret_cast<const unsigned char*>(signingInput.data()), signingInput.size(),
             digest, &length) == nullptr) {
        throw std::runtime_error("hmac failed");
    }
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string TokenSigner::Sign(const TokenClaims& claims) const {
    nlohmann::json payload = {{"uid", claims.UserId},         {"usn", claims.Username},
                              {"exp", claims.ExpiresAt},      {"iat", claims.IssuedAt},
                              {"typ", KindName(claims.Kind)}, {"jti", claims.Id}};
    // A session token gets no sid, and Verify then leaves its Chain empty.
    if (claims.Kind == TokenKind::Refresh) payload["sid"] = claims.Chain;
    std::string token = EncodedHeader();
    token += '.';
    token += engine::Base64UrlEncode(payload.dump());
    // The MAC covers header, dot and payload, so it is taken before the second dot is added.
    const std::string mac = Mac(token);
    token += '.';
    token += engine::Base64UrlEncode(mac);
    return token;
}

std::optional<TokenClaims> TokenSigner::Verify(std::string_view token, TokenKind kind,
                                               std::int64_t now) const {
    const auto firstDot = token.find('.');
    const auto lastDot = token.rfind('.');
    // With a single dot, find and rfind meet at the same place.
    if (firstDot == std::string_view::npos || firstDot == lastDot) return std::nullopt;
    // The header must match byte for byte, so a token cannot choose another algorithm.
    if (token.substr(0, firstDot) != EncodedHeader()) return std::nullopt;
    const auto signature = engine::Base64UrlDecode(token.substr(lastDot + 1));
    const std::string expected = Mac(token.substr(0, lastDot));
    // CRYPTO_memcmp takes the same time wherever the bytes differ. It reads expected.size() bytes
    // from both sides, so the sizes must be compared first.
    if (!signature || signature->size() != expected.size() ||
        CRYPTO_memcmp(signature->data(), expected.data(), expected.size()) != 0) {
        return std::nullopt;
    }
    const auto payloadText =
        engine::Base64UrlDecode(token.substr(firstDot + 1, lastDot - firstDot - 1));
    if (!payloadText) return std::nullopt;
    const auto payload = nlohmann::json::parse(*payloadText, nullptr, false);
    if (!payload.is_object()) return std::nullopt;
    // at() and get() throw for a missing or mistyped claim, and the catch turns that into a
    // refusal. value() falls back only when the key is missing, so a jti that is a number is
    // refused too.
    try {
        TokenClaims claims;
        claims.UserId = payload.at("uid").get<std::string>();
        claims.Username = payload.at("usn").get<std::string>();
        // Integers only: converting a float beyond int64 is undefined.
        const auto issuedAt = payload.find("iat");
        if (!payload.at("exp").is_number_integer() ||
            (issuedAt != payload.end() && !issuedAt->is_number_integer())) {
            return std::nullopt;
        }
        claims.ExpiresAt = payload.at("exp").get<std::int64_t>();
        claims.IssuedAt = payload.value("iat", std::int64_t{0});
        claims.Id = payload.value("jti", "");
        claims.Chain = payload.value("sid", "");
        // Keeps a refresh token from passing where a session token is asked for, and the other way
        // round.
        if (payload.at("typ").get<std::string>() != KindName(kind)) return std::nullopt;
        claims.Kind = kind;
        // The second named by exp is already too late: with exp 1000 a token passes at 999 and
        // fails at 1000.
        if (claims.ExpiresAt <= now || claims.UserId.empty()) return std::nullopt;
        return claims;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

}  // namespace velmora::server
