/*
 * Checks, without a running server, how a session is restored from a token and which server
 * addresses the client may talk to. The helpers build three-part tokens around a chosen JSON
 * payload, so a test can vary the payload while the rest stays well formed. The Base64 test covers
 * the encoder those helpers rely on together with the URL-safe decoder. The last test checks
 * transport rules and default settings and shares nothing with the token helpers.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "base/base64.hpp"
#include "networking/client/game_server_settings.hpp"
#include "networking/client/session.hpp"

namespace velmora::networking {
namespace {

// base64url without padding, as tokens carry their parts.
std::string UrlPart(const std::string& text) {
    // The bytes FF FE encode to "//4=", which becomes "__4" once the padding is cut and the two
    // special characters are swapped.
    std::string encoded = engine::Base64Encode(text);
    while (!encoded.empty() && encoded.back() == '=') encoded.pop_back();
    for (char& c : encoded) {
        if (c == '+') c = '-';
        if (c == '/') c = '_';
    }
    return encoded;
}

std::string Token(const std::string& payload) {
    // The third part is the same for any payload, so these tests rely on Restore reading the user
    // and expiry from the payload alone.
    return UrlPart(R"({"alg":"HS256","typ":"JWT"})") + "." + UrlPart(payload) + ".c2lnbmF0dXJl";
}

std::chrono::system_clock::time_point At(std::int64_t seconds) {
    return std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
}

TEST(SessionTokenTest, ReadsUserAndExpiryWithoutTheKey) {
    const auto session = Session::Restore(
        Token(R"({"uid":"u_1","usn":"player_abc123","exp":1766460000,"iat":1,"typ":"session"})"),
        "refresh");
    ASSERT_TRUE(session);
    EXPECT_EQ(session->UserId(), "u_1");
    EXPECT_EQ(session->Username(), "player_abc123");
    EXPECT_EQ(session->ExpireTime(), 1766460000);
    EXPECT_EQ(session->RefreshToken(), "refresh");
    // The expiry second itself already counts as expired: one second earlier the session is still
    // valid.
    EXPECT_FALSE(session->HasExpired(At(1766459999)));
    EXPECT_TRUE(session->HasExpired(At(1766460000)));
}

TEST(SessionTokenTest, MalformedTokensRestoreNothing) {
    // The first four fail by their shape or encoding. The five built by Token are well formed
    // outside and fail on the payload: no JSON, no uid, an empty uid, an expiry given as text, and
    // an array in place of an object.
    const std::vector<std::string> tokens = {
        "",
        "no-dots",
        "a.b",
        "a.%%%.c",
        Token("not json"),
        Token(R"({"usn":"x","exp":5})"),
        Token(R"({"uid":"","exp":5})"),
        Token(R"({"uid":"u","exp":"5"})"),
        Token(R"(["uid"])"),
    };
    for (const auto& token : tokens) EXPECT_FALSE(Session::Restore(token)) << token;
}

TEST(SessionTokenTest, Base64RoundTrips) {
    // Lengths 0 to 6 pass through each padding case: "f" loses two signs, "fo" one and "foo" none.
    // The last text produces the characters that differ in the URL alphabet.
    for (const std::string text : {"", "f", "fo", "foo", "foob", "fooba", "foobar", "\xff\xfe"}) {
        EXPECT_EQ(engine::Base64UrlDecode(UrlPart(text)), text);
    }
    EXPECT_EQ(engine::Base64Encode("key:"), "a2V5Og==");
    // Five characters leave one over after a group of four, and its six bits cannot fill a byte.
    EXPECT_FALSE(engine::Base64UrlDecode("abcde"));
}

}  // namespace
}  // namespace velmora::networking

namespace velmora::networking {
namespace {

TEST(TransportSettingsTest, PlainHttpOnlyToLoopback) {
    // Plain HTTP is judged by host, so a private network address is refused like a public one. The
    // ftp row shows that a loopback host does not excuse another scheme.
    const std::vector<std::pair<GameServerSettings, bool>> cases = {
        {{.scheme = "https", .host = "games.example.org"}, true},
        {{.scheme = "http", .host = "127.0.0.1"}, true},
        {{.scheme = "http", .host = "localhost"}, true},
        {{.scheme = "http", .host = "games.example.org"}, false},
        {{.scheme = "http", .host = "10.0.0.7"}, false},
        {{.scheme = "ftp", .host = "127.0.0.1"}, false},
    };
    for (const auto& [settings, allowed] : cases) {
        if (allowed) {
            EXPECT_NO_THROW(RequireSafeTransport(settings))
                << settings.scheme << " " << settings.host;
        } else {
            EXPECT_THROW(RequireSafeTransport(settings), std::invalid_argument)
                << settings.scheme << " " << settings.host;
        }
    }
    EXPECT_EQ(GameServerSettings{}.scheme, "https");
    EXPECT_EQ(GameServerSettings{}.port, 443);
    EXPECT_EQ(GameServerSettings{}.serverKey, "tesqmib-rawol-x4hj");
}

}  // namespace
}  // namespace velmora::networking
