/*
 * Signs players in by device id and renews their sessions. Each request is checked first, and bad
 * input throws an ApiError before respond is handed on; the account work then runs as a storage
 * job through AnswerFromStorage. Both paths end in SessionAnswer, which signs a session token and
 * a longer-purpose refresh token for the account. The jobs keep a reference to the ApiContext, so
 * it must outlive whatever is still queued.
 */
#include "server/account_endpoints.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "protocol/record_keys.hpp"
#include "server/api_error.hpp"
#include "server/json_fields.hpp"
#include "server/secure_random.hpp"
#include "server/unix_time.hpp"

namespace velmora::server {
namespace {

using networking::ToBody;

constexpr std::string_view kRefreshTokenKey =
    networking::KeyOf(&networking::SessionResponse::refreshToken);
constexpr std::string_view kGeneratedNameAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";

bool AllOf(std::string_view text, bool (*allowed)(char)) {
    return std::all_of(text.begin(), text.end(), allowed);
}

// The cast matters: isalnum is undefined for a negative char, which a byte above 127 can be.
bool IsDeviceIdChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
}

bool IsUsernameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
}

}  // namespace

// Nothing is stored here: both tokens are built from the account and the current time. The clock
// is read once, so the two lifetimes start at the same second.
networking::SessionResponse SessionAnswer(const ServerConfig& config, const TokenSigner& signer,
                                          const Account& account, bool created) {
    const std::int64_t now = UnixNow();
    TokenClaims session{account.Id, account.Username, now + config.SessionSeconds, now,
                        TokenKind::Session};
    // The refresh token repeats the session's claims except for expiry and kind. With now at 1000,
    // SessionSeconds 60 and RefreshSeconds 600, the session ends at 1060 and the refresh token at
    // 1600. The kind is what RefreshSession asks Verify for.
    TokenClaims refresh = session;
    refresh.ExpiresAt = now + config.RefreshSeconds;
    refresh.Kind = TokenKind::Refresh;
    return {.token = signer.Sign(session),
            .refreshToken = signer.Sign(refresh),
            .userId = account.Id,
            .username = account.Username,
            .created = created,
            .expiresAt = session.ExpiresAt,
            .refreshExpiresAt = refresh.ExpiresAt};
}

// Finds the account of a device or creates it. The username and vars of the request count only on
// creation; for a known device they are still validated but then ignored.
void AuthenticateDevice(ApiContext& api, const nlohmann::json& body, Respond respond) {
    const std::string deviceId = StringField(body, "id", 128);
    if (deviceId.size() < 10 || !AllOf(deviceId, IsDeviceIdChar)) {
        throw ApiError::InvalidArgument("id must be 10 to 128 characters of A-Z a-z 0-9 - _ .");
    }
    const bool create = BoolField(body, "create", true);
    const std::string wanted = StringField(body, "username", 20);
    // An empty name is allowed and means that one is generated below.
    if (!wanted.empty() && (wanted.size() < 3 || !AllOf(wanted, IsUsernameChar))) {
        throw ApiError::InvalidArgument("username must be 3 to 20 characters of A-Z a-z 0-9 _ .");
    }
    nlohmann::json vars = nlohmann::json::object();
    if (const auto given = body.find("vars"); given != body.end() && !given->is_null()) {
        // The type test comes first because size() is 1 for a plain string or number, which would
        // pass the limit. Missing or null vars leave an empty object.
        if (!given->is_object() || given->size() > 16) {
            throw ApiError::InvalidArgument("vars must be an object of at most 16 strings.");
        }
        // The string test must precede get_ref, which throws its own type error on another kind of
        // value. Lengths are counted in bytes.
        for (auto it = given->begin(); it != given->end(); ++it) {
            if (!it.value().is_string() || it.key().size() > 128 ||
                it.value().get_ref<const std::string&>().size() > 128) {
                throw ApiError::InvalidArgument("vars must map short strings to short strings.");
            }
            vars[it.key()] = it.value();
        }
    }
    AnswerFromStorage(
        api.Db, std::move(respond),
        [&api, deviceId, create, wanted, varsText = vars.dump()](Storage& storage) -> std::string {
            if (auto account = storage.FindAccountByDevice(deviceId)) {
                return ToBody(SessionAnswer(api.Config, api.Signer, *account, false));
            }
            // With create false this is a pure login: an unknown device gets an error and no
            // account is made.
            if (!create) throw ApiError::NotFound("not_found", "Unknown device.");
            Account account;
            account.Id = "u_" + RandomHex(12);
            account.CreatedAt = UnixNow();
            if (!wanted.empty()) {
                // Checked in the same storage job as CreateAccount, so the answer reflects the
                // names stored when the account is made.
                if (storage.UsernameTaken(wanted)) {
                    throw ApiError(409, "username_taken", "That user name is taken.");
                }
                account.Username = wanted;
            } else {
                // Draws again until a name is free. Six characters out of 36 give about 2.2
                // billion names, and "player_" plus six makes 13 characters, within the rules for
                // chosen names.
                do {
                    account.Username = "player_" + RandomFromAlphabet(kGeneratedNameAlphabet, 6);
                } while (storage.UsernameTaken(account.Username));
            }
            storage.CreateAccount(account, deviceId, varsText);
            spdlog::info("event=account_created user={}", account.Id);
            return ToBody(SessionAnswer(api.Config, api.Signer, account, true));
        });
}

// Trades a valid refresh token for a new pair, so the refresh period starts again from now.
void RefreshSession(ApiContext& api, const nlohmann::json& body, Respond respond) {
    const auto claims =
        api.Signer.Verify(StringField(body, kRefreshTokenKey), TokenKind::Refresh, UnixNow());
    if (!claims) throw ApiError::Unauthorized("Invalid or expired refresh token.");
    AnswerFromStorage(api.Db, std::move(respond),
                      [&api, userId = claims->UserId](Storage& storage) -> std::string {
                          // The account is read again rather than rebuilt from the claims: the new
                          // tokens carry its stored username, and an account that no longer exists
                          // is refused.
                          const auto account = storage.FindAccount(userId);
                          if (!account) throw ApiError::Unauthorized("Unknown account.");
                          return ToBody(SessionAnswer(api.Config, api.Signer, *account, false));
                      });
}

void LinkAccount(Respond respond) {
    respond(
        ErrorResponse(501, "not_configured", "Account linking is not configured on this server."));
}

}  // namespace velmora::server
