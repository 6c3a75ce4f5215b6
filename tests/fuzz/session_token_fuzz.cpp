#include <openssl/hmac.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/base64.hpp"
#include "server/common/session_token.hpp"
#include "tests/fuzz/fuzz_check.hpp"

namespace {

constexpr std::string_view kSecret = "fuzz-secret-0123456789abcdef-0123456789";

// header.payload.signature with a valid signature over any payload bytes, so that the
// payload's reading is reached at all: the fuzzer cannot forge a MAC.
std::string SignedToken(std::string_view payload) {
    using velmora::engine::Base64UrlEncode;
    std::string token = Base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})") + "." +
                        Base64UrlEncode(std::string(payload));
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), kSecret.data(), static_cast<int>(kSecret.size()),
         reinterpret_cast<const unsigned char*>(token.data()), token.size(), mac, &length);
    return token + "." + Base64UrlEncode(std::string(reinterpret_cast<char*>(mac), length));
}

}  // namespace

// A bearer or refresh token as a client sends it. The first byte chooses: 's' signs the rest
// as the payload, 'b' reads the rest as the Basic credential's base64, anything else takes the
// rest as the whole token.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velmora::server;
    if (size == 0) return 0;
    static const TokenSigner signer{std::string(kSecret)};
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] == 'b') {
        const auto decoded = velmora::engine::Base64Decode(rest);
        if (decoded) VELMORA_FUZZ_CHECK(decoded->size() <= rest.size());
        return 0;
    }
    const std::string token = data[0] == 's' ? SignedToken(rest) : std::string(rest);
    constexpr std::int64_t kNow = 1700000000;
    for (const TokenKind kind : {TokenKind::Session, TokenKind::Refresh}) {
        const auto claims = signer.Verify(token, kind, kNow);
        if (!claims) continue;
        VELMORA_FUZZ_CHECK(claims->Kind == kind);
        VELMORA_FUZZ_CHECK(claims->ExpiresAt > kNow);
        VELMORA_FUZZ_CHECK(!claims->UserId.empty());
        VELMORA_FUZZ_CHECK(signer.Verify(signer.Sign(*claims), kind, kNow).has_value());
    }
    return 0;
}
