/*
 * Checks that session tokens can be read by anyone but are accepted only when signature, kind and
 * expiry agree, and that the base64 helpers they rest on behave. Claims builds a token's contents
 * and TokenSigner signs and verifies them. SignedPayload goes around the signer to put a valid
 * signature on hand-written JSON, so a refusal there comes from the payload alone. Time is passed
 * in as kNow, so expiry does not depend on the clock.
 */
#include "server/common/session_token.hpp"

#include <gtest/gtest.h>
#include <openssl/hmac.h>

#include <nlohmann/json.hpp>

#include "base/base64.hpp"

namespace velmora::server {
namespace {

const std::string kSecret(64, 's');
constexpr std::int64_t kNow = 1'800'000'000;

TokenClaims Claims(TokenKind kind = TokenKind::Session, std::int64_t expires = kNow + 60) {
    return TokenClaims{"u_1", "player_abc", expires, kNow, kind};
}

TEST(SessionToken, PayloadIsReadableWithoutTheKey) {
    const std::string token = TokenSigner(kSecret).Sign(Claims());
    const auto first = token.find('.'), last = token.rfind('.');
    // The payload lies between the first and last dot. It is decoded here with no key, so nothing
    // secret may be put in the claims.
    const auto payload =
        nlohmann::json::parse(*engine::Base64UrlDecode(token.substr(first + 1, last - first - 1)));
    EXPECT_EQ(payload["uid"], "u_1");
    EXPECT_EQ(payload["usn"], "player_abc");
    EXPECT_EQ(payload["exp"], kNow + 60);
}

TEST(SessionToken, VerifiesOnlyGenuineUnexpiredTokensOfTheAskedKind) {
    const TokenSigner signer(kSecret);
    const std::string good = signer.Sign(Claims());
    std::string flipped = good;
    // Changes one bit of the third payload character and leaves the signature as it was, so the
    // two no longer match.
    flipped[good.find('.') + 3] ^= 1;
    std::string badSignature = good;
    badSignature.back() = badSignature.back() == 'A' ? 'B' : 'A';
    struct Case {
        std::string Token;
        TokenKind Kind;
        bool Valid;
    };
    // The fourth row expires exactly at kNow and is refused: a token must expire later than the
    // time of the check.
    const Case cases[] = {
        {good, TokenKind::Session, true},
        {good, TokenKind::Refresh, false},
        {signer.Sign(Claims(TokenKind::Refresh)), TokenKind::Refresh, true},
        {signer.Sign(Claims(TokenKind::Session, kNow)), TokenKind::Session, false},
        {TokenSigner(std::string(64, 't')).Sign(Claims()), TokenKind::Session, false},
        {flipped, TokenKind::Session, false},
        {badSignature, TokenKind::Session, false},
        {"", TokenKind::Session, false},
        {"a.b", TokenKind::Session, false},
        {"not.a.token", TokenKind::Session, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(signer.Verify(c.Token, c.Kind, kNow).has_value(), c.Valid) << c.Token;
    }
    EXPECT_EQ(signer.Verify(good, TokenKind::Session, kNow)->UserId, "u_1");
}

// A correctly signed token around a payload written by hand.
std::string SignedPayload(const std::string& payload) {
    const std::string good = TokenSigner(kSecret).Sign(Claims());
    // The genuine header and its dot are kept, since the signature covers header, dot and encoded
    // payload together.
    const std::string head = good.substr(0, good.find('.') + 1) + engine::Base64UrlEncode(payload);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), kSecret.data(), static_cast<int>(kSecret.size()),
         reinterpret_cast<const unsigned char*>(head.data()), head.size(), mac, &length);
    return head + "." + engine::Base64UrlEncode(std::string(reinterpret_cast<char*>(mac), length));
}

// Found by the token fuzz target: a float time beyond int64 was converted, which is undefined.
TEST(SessionToken, RefusesTimesThatAreNotIntegers) {
    const TokenSigner signer(kSecret);
    const std::string claims = R"("typ":"session","uid":"u_1","usn":"player_abc")";
    struct Case {
        std::string Payload;
        bool Valid;
    };
    // The first row shows that iat may be absent. The third is written as an integer but exceeds
    // int64, whose maximum is about 9.2e18, so the JSON parser holds it as a float.
    const Case cases[] = {
        {"{\"exp\":1800000060," + claims + "}", true},
        {"{\"exp\":1800000060,\"iat\":1800000000," + claims + "}", true},
        {"{\"exp\":18000000008000000000000," + claims + "}", false},
        {"{\"exp\":1.8e22," + claims + "}", false},
        {"{\"exp\":1800000060,\"iat\":-1e300," + claims + "}", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(signer.Verify(SignedPayload(c.Payload), TokenKind::Session, kNow).has_value(),
                  c.Valid)
            << c.Payload;
    }
}

TEST(Base64Url, RoundTripsAndRefusesForeignCharacters) {
    for (std::string text : {"", "f", "fo", "foo", "foob", "\xff\x00\x10"}) {
        EXPECT_EQ(engine::Base64UrlDecode(engine::Base64UrlEncode(text)), text);
    }
    EXPECT_FALSE(engine::Base64UrlDecode("ab+c"));
    // Seven bytes leave one over after two groups of three, hence the two padding signs.
    EXPECT_EQ(engine::Base64Decode("dGVzcToxMg=="), "tesq:12");
}

}  // namespace
}  // namespace velmora::server
