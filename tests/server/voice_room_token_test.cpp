#include "server/voice/voice_room_token.hpp"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <nlohmann/json.hpp>

#include "base/base64.hpp"
#include "server/common/unix_time.hpp"

namespace velmora::server {
namespace {

constexpr std::string_view kSecret = "0123456789abcdef0123456789abcdef";

// HMAC-SHA256 through OpenSSL's one-shot MAC call, apart from the server's own code, as an
// outside implementation would compute it.
std::string Hmac(std::string_view key, std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    std::size_t length = 0;
    EXPECT_NE(EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA256", nullptr, key.data(), key.size(),
                        reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest,
                        sizeof digest, &length),
              nullptr);
    return std::string(reinterpret_cast<const char*>(digest), length);
}

TEST(VoiceRoomToken, TheMacCoversTheEncodedPayloadAsDocumented) {
    const VoiceRoomTokens tokens{kSecret};
    const std::string key = Hmac(kSecret, "velmora voice room token v1");
    const std::string token = tokens.Sign({"u_a", "m_1", "team", 2, UnixNow() + 30});
    const auto dot = token.find('.');
    ASSERT_NE(dot, std::string::npos);
    const std::string encoded = token.substr(0, dot);
    EXPECT_EQ(token.substr(dot + 1), engine::Base64UrlEncode(Hmac(key, encoded)));
    const auto payload = nlohmann::json::parse(*engine::Base64UrlDecode(encoded));
    EXPECT_EQ(payload.at("u"), "u_a");
    EXPECT_EQ(payload.at("m"), "m_1");
    EXPECT_EQ(payload.at("s"), "team");
    EXPECT_EQ(payload.at("t"), 2);
    EXPECT_TRUE(payload.at("n").is_string());

    // A token put together by hand the same way verifies; one whose MAC covers the decoded
    // JSON instead does not.
    const std::string json =
        nlohmann::json{{"u", "u_b"}, {"m", "m_1"}, {"s", "all"}, {"t", 1}, {"exp", UnixNow() + 30},
                       {"n", "00"}}
            .dump();
    const std::string text = engine::Base64UrlEncode(json);
    const auto made =
        tokens.Verify(text + "." + engine::Base64UrlEncode(Hmac(key, text)), UnixNow());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->UserId, "u_b");
    EXPECT_FALSE(tokens.Verify(text + "." + engine::Base64UrlEncode(Hmac(key, json)), UnixNow()));
}

}  // namespace
}  // namespace velmora::server
