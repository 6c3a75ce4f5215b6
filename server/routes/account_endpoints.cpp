/*
 * Opens and renews the sessions of device accounts. AuthenticateDevice and RefreshSession check
 * the request first and then hand a job to AnswerFromStorage; on success both jobs end in
 * IssueSession, which has SessionAnswer sign a token pair and stores the refresh token's id and
 * chain. The chain passes from each refresh token to its successor, which ties a session's tokens
 * together across renewals. Refusals are thrown as ApiError, before the job or inside it.
 */
#include "server/routes/account_endpoints.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "protocol/record_keys.hpp"
#include "server/common/api_error.hpp"
#include "server/common/json_fields.hpp"
#include "server/common/secure_random.hpp"
#include "server/common/unix_time.hpp"
#include "server/economy/wallet_ledger.hpp"

namespace velmora::server {
namespace {

using networking::ToBody;

// Taken from the record's member instead of being spelled out, so the key read from a request
// follows the record's definition.
constexpr std::string_view kRefreshTokenKey =
    networking::KeyOf(&networking::SessionResponse::refreshToken);
// Lower-case letters and digits without the ones read for one another (0 and o, 1, l and i).
constexpr std::string_view kGeneratedNameAlphabet = "abcdefghjkmnpqrstuvwxyz23456789";

// True for an empty text, so callers check the length themselves.
bool AllOf(std::string_view text, bool (*allowed)(char)) {
    return std::all_of(text.begin(), text.end(), allowed);
}

bool IsDeviceIdChar(char c) {
    // std::isalnum is undefined for negative values, which a plain char can hold for bytes above
    // 127; hence the cast.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
}

bool IsUsernameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
}

// A new token pair as the answer body; the refresh token is stored, in `chain` or in a new
// chain when empty.
std::string IssueSession(const ApiContext& api, Storage& storage, const Account& account,
                         bool created, std::string chain = {}) {
    // One id goes both into the signed token and into the stored row, so that a later refresh can
    // be matched to its row by the id in its claims.
    const std::string tokenId = RandomHex(16);
    if (chain.empty()) chain = RandomHex(16);
    const auto answer = SessionAnswer(api.Config, api.Signer, account, created, tokenId, chain);
    // Stored after signing because SessionAnswer works out the expiry that the row needs.
    storage.InsertRefreshToken({tokenId, chain, account.Id, answer.refreshExpiresAt}, UnixNow());
    return ToBody(answer);
}

// Each refresh token renews its session once. A second use means two holders of one
// token (a copy was taken): the whole chain is revoked, so neither keeps the session.
// The refusal becomes the answer without undoing the job, so the revocation is kept.
std::string RotateRefreshToken(const ApiContext& api, Storage& storage, const TokenClaims& claims) {
    // Spending comes before the account lookup and the new pair, so no path issues tokens for a
    // refresh token that was not rotated.
    switch (storage.SpendRefreshToken(claims.Id, UnixNow())) {
        case RefreshSpend::Rotated:
            break;
        case RefreshSpend::Reused:
            spdlog::warn("event=refresh_token_reused user={}", claims.UserId);
            throw ApiError::Unauthorized("Refresh token already used; the session is revoked.");
        case RefreshSpend::Unknown:
            throw ApiError::Unauthorized("Invalid or expired refresh token.");
    }
    const auto account = storage.FindAccount(claims.UserId);
    if (!account) throw ApiError::Unauthorized("Unknown account.");
    // The successor inherits the chain; with a new one, revoking the old chain would no longer
    // reach it.
    return IssueSession(api, storage, *account, false, claims.Chain);
}

}  // namespace

networking::SessionResponse SessionAnswer(const ServerConfig& config, const TokenSigner& signer,
                                          const Account& account, bool created,
                                          const std::string& tokenId, const std::string& chain) {
    // Read once, so both lifetimes count from the same moment: at 1000, with SessionSeconds 60 and
    // RefreshSeconds 600, the tokens expire at 1060 and 1600.
    const std::int64_t now = UnixNow();
    TokenClaims session{account.Id, account.Username,   now + config.SessionSeconds,
                        now,        TokenKind::Session, RandomHex(16)};
    // The copy shares the user and issue time; the lines below replace all that must differ. The
    // kind matters most, since Verify is asked for one kind and a refresh token must not pass as a
    // session.
    TokenClaims refresh = session;
    refresh.ExpiresAt = now + config.RefreshSeconds;
    refresh.Kind = TokenKind::Refresh;
    refresh.Id = tokenId;
    refresh.Chain = chain;
    return {.token = signer.Sign(session),
            .refreshToken = signer.Sign(refresh),
            .userId = account.Id,
            .username = account.Username,
            .created = created,
            .expiresAt = session.ExpiresAt,
            .refreshExpiresAt = refresh.ExpiresAt};
}

void AuthenticateDevice(ApiContext& api, const nlohmann::json& body, Respond respond) {
    const std::string deviceId = StringField(body, "id", 128);
    // The upper bound of 128 is handed to StringField; the lower bound and the characters are
    // checked here.
    if (deviceId.size() < 10 || !AllOf(deviceId, IsDeviceIdChar)) {
        throw ApiError::InvalidArgument("id must be 10 to 128 characters of A-Z a-z 0-9 - _ .");
    }
    const bool create = BoolField(body, "create", true);
    const std::string wanted = StringField(body, "username", 20);
    // An empty name is allowed and means that one is generated below.
    if (!wanted.empty() && (wanted.size() < 3 || !AllOf(wanted, IsUsernameChar))) {
        throw ApiError::InvalidArgument("username must be 3 to 20 characters of A-Z a-z 0-9 _ .");
    }
    // The checked pairs are copied into a fresh object, so storage gets an object of strings even
    // when `vars` is absent or null, in which case it stays empty.
    nlohmann::json vars = nlohmann::json::object();
    if (const auto given = body.find("vars"); given != body.end() && !given->is_null()) {
        if (!given->is_object() || given->size() > 16) {
            throw ApiError::InvalidArgument("vars must be an object of at most 16 strings.");
        }
        for (auto it = given->begin(); it != given->end(); ++it) {
            if (!it.value().is_string() || it.key().size() > 128 ||
                it.value().get_ref<const std::string&>().size() > 128) {
                throw ApiError::InvalidArgument("vars must map short strings to short strings.");
            }
            vars[it.key()] = it.value();
        }
    }
    // The job takes copies of the checked values because it can run after this function has
    // returned and `body` is gone.
    AnswerFromStorage(
        api.Db, std::move(respond),
        [&api, deviceId, create, wanted, varsText = vars.dump()](Storage& storage) -> std::string {
            // For a device already known, the requested name and `vars` are ignored.
            if (auto account = storage.FindAccountByDevice(deviceId)) {
                return IssueSession(api, storage, *account, false);
            }
            if (!create) throw ApiError::NotFound("not_found", "Unknown device.");
            Account account;
            account.Id = "u_" + RandomHex(12);
            account.CreatedAt = UnixNow();
            if (!wanted.empty()) {
                if (storage.UsernameTaken(wanted)) {
                    throw ApiError(409, "username_taken", "That user name is taken.");
                }
                account.Username = wanted;
            } else {
                // A generated name that is taken is drawn again instead of being refused. 31
                // characters in 6 places give about 887 million names, each 13 characters long and
                // so within the limit of 20.
                do {
                    account.Username = "player_" + RandomFromAlphabet(kGeneratedNameAlphabet, 6);
                } while (storage.UsernameTaken(account.Username));
            }
            storage.CreateAccount(account, deviceId, varsText);
            GrantStartingWallet(storage, account.Id, api.Config.StartingCoins,
                                api.Config.StartingGems, account.CreatedAt);
            // The grant is given only the account's id, so the local copy is brought into step by
            // hand.
            account.Coins = api.Config.StartingCoins;
            account.Gems = api.Config.StartingGems;
            spdlog::info("event=account_created user={}", account.Id);
            return IssueSession(api, storage, account, true);
        });
}

void RefreshSession(ApiContext& api, const nlohmann::json& body, Respond respond) {
    // The signed token is checked before any storage work; the stored row decides later whether it
    // can still be spent.
    const auto claims =
        api.Signer.Verify(StringField(body, kRefreshTokenKey), TokenKind::Refresh, UnixNow());
    // Without an id there is no row to spend, and without a chain IssueSession would start a new
    // one instead of continuing the session.
    if (!claims || claims->Id.empty() || claims->Chain.empty()) {
        throw ApiError::Unauthorized("Invalid or expired refresh token.");
    }
    AnswerFromStorage(api.Db, std::move(respond),
                      [&api, claims = *claims](Storage& storage) -> std::string {
                          return RotateRefreshToken(api, storage, claims);
                      });
}

// Answers 501 at once, whatever the request held, and needs no storage.
void LinkAccount(Respond respond) {
    respond(
        ErrorResponse(501, "not_configured", "Account linking is not configured on this server."));
}

}  // namespace velmora::server
