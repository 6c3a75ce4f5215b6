/*
 * Answers the remote procedures for configuration, profiles, the home screen, private rooms,
 * player reports, push tokens and voice tickets. Handlers that take fields check them before they
 * respond or queue work, so invalid input throws ApiError to their caller. Those that need the
 * database give AnswerFromStorage a job whose return value becomes the answer; the job owns copies
 * of its inputs, because it can outlast the handler's arguments. Bootstrap and the two room
 * procedures answer directly from the configuration or the hub.
 */
#include "server/rpc_procedures.hpp"

#include <spdlog/spdlog.h>

#include <nlohmann/json.hpp>

#include "engine/base/text_trim.hpp"
#include "server/api_error.hpp"
#include "server/json_fields.hpp"
#include "server/profile_json.hpp"
#include "server/profile_rules.hpp"
#include "server/secure_random.hpp"
#include "server/unix_time.hpp"

namespace velmora::server::rpc {
namespace {

using nlohmann::json;

// Runs inside storage jobs, since a caller's token alone does not prove that the account is still
// stored. The result is a copy that ProfileUpdate edits before writing it back.
Account RequireAccount(Storage& storage, const std::string& userId) {
    auto account = storage.FindAccount(userId);
    if (!account) throw ApiError::Unauthorized("Unknown account.");
    return *account;
}

// Trimming serves only the test: "   " is refused, but " abc " is returned with its spaces.
// Callers that need the trimmed value, such as the push procedures, trim it themselves.
std::string RequiredString(const json& body, const char* key, std::size_t maxBytes) {
    std::string value = StringField(body, key, maxBytes);
    if (engine::TrimWhiteSpace(value).empty())
        throw ApiError::InvalidArgument(std::string(key) + " is required.");
    return value;
}

}  // namespace

// Ignores the caller and the body and reads no storage, so the answer depends on the configuration
// alone.
void Bootstrap(ApiContext& api, const TokenClaims&, const json&, Respond respond) {
    const ServerConfig& c = api.Config;
    respond(JsonResponse({{"config",
                           {{"minVersion", c.MinVersion},
                            {"maintenance", c.Maintenance},
                            {"voiceEnabled", c.VoiceEnabled},
                            {"contentCatalogVersion", c.ContentCatalogVersion},
                            {"maintenanceMessage", c.MaintenanceMessage},
                            {"updateUrl", c.UpdateUrl}}}}));
}

void ProfileGet(ApiContext& api, const TokenClaims& caller, const json&, Respond respond) {
    AnswerFromStorage(api.Db, std::move(respond), [userId = caller.UserId](Storage& storage) {
        const Account account = RequireAccount(storage, userId);
        // The rank is looked up from the rating just read, in the same job, so the two belong
        // together in the answer.
        return ProfileJson(account, storage.GlobalRank(account.Rating));
    });
}

void ProfileUpdate(ApiContext& api, const TokenClaims& caller, const json& body, Respond respond) {
    // Only a carrier for the four checked fields; the rest of this Account keeps its defaults and
    // is never stored.
    Account changes;
    changes.DisplayName = ValidDisplayName(StringField(body, "displayName", 256));
    changes.AvatarUrl = ValidAvatarUrl(StringField(body, "avatarUrl", 1024));
    changes.Country = ValidCountry(StringField(body, "country", 16));
    changes.Flag = ValidFlag(StringField(body, "flag", 64));
    AnswerFromStorage(api.Db, std::move(respond),
                      [userId = caller.UserId, changes](Storage& storage) {
                          // The stored account is read first and the four fields are laid over it,
                          // so that values such as the rating survive the update. The four are
                          // replaced together; none keeps its old value because the request left
                          // it out.
                          Account account = RequireAccount(storage, userId);
                          account.DisplayName = changes.DisplayName;
                          account.AvatarUrl = changes.AvatarUrl;
                          account.Country = changes.Country;
                          account.Flag = changes.Flag;
                          storage.UpdateProfile(account);
                          return ProfileJson(account, storage.GlobalRank(account.Rating));
                      });
}

void PlayerHome(ApiContext& api, const TokenClaims& caller, const json&, Respond respond) {
    AnswerFromStorage(api.Db, std::move(respond), [userId = caller.UserId](Storage& storage) {
        const Account account = RequireAccount(storage, userId);
        // Computed once, so the lookup, the insert and the answer use the same UTC day even if
        // midnight passes during the job.
        const std::string day = UtcDay(UnixNow());
        auto missions = storage.Missions(userId, day);
        // A day's missions are created the first time the player asks on that day. They are then
        // read back, so the answer shows the rows as storage holds them.
        if (missions.empty()) {
            storage.InsertMissions(userId, day, MissionsForDay(day));
            missions = storage.Missions(userId, day);
        }
        return PlayerHomeJson(account, day, missions);
    });
}

void CreatePrivateRoom(ApiContext& api, const TokenClaims& caller, const json& body,
                       Respond respond) {
    const std::int64_t players = IntField(body, "players", 2);
    std::string mode = StringField(body, "mode", 32);
    // A missing mode follows from the player count: 4 gives four_player and anything else
    // one_vs_one. A count of 3 therefore becomes one_vs_one and is refused by the check below.
    if (mode.empty()) mode = players == 4 ? "four_player" : "one_vs_one";
    // Count and mode must agree: 4 with teams_2v2 passes, 2 with teams_2v2 does not.
    const bool fits = (players == 2 && mode == "one_vs_one") ||
                      (players == 4 && (mode == "four_player" || mode == "teams_2v2"));
    if (!fits) {
        throw ApiError::InvalidArgument(
            "players 2 goes with one_vs_one; players 4 with four_player or teams_2v2.");
    }
    BoolField(body, "quick");
    const RoomInfo room = api.Hub.CreateRoom(mode);
    spdlog::info("event=room_created user={} match={} code={}", caller.UserId, room.MatchId,
                 room.Code);
    respond(JsonResponse({{"roomCode", room.Code}, {"matchId", room.MatchId}}));
}

void JoinRoomByCode(ApiContext& api, const TokenClaims&, const json& body, Respond respond) {
    std::string code(engine::TrimWhiteSpace(StringField(body, "code", 64)));
    // Codes are looked up in upper case, so " ab12 " finds the room AB12. The cast to unsigned
    // char is needed because toupper is undefined for negative values, which a plain char can hold
    // for bytes above 127.
    for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto room = api.Hub.FindRoom(code);
    if (!room) throw ApiError::NotFound("room_not_found", "No open room has that code.");
    respond(JsonResponse({{"roomCode", room->Code}, {"matchId", room->MatchId}}));
}

void ReportPlayer(ApiContext& api, const TokenClaims& caller, const json& body, Respond respond) {
    PlayerReport report;
    report.ReporterId = caller.UserId;
    report.MatchId = StringField(body, "matchId", 64);
    report.TargetUserId = RequiredString(body, "targetUserId", 64);
    report.Category = RequiredString(body, "category", 64);
    report.Details = StringField(body, "details", 1000);
    // Checked before the job is queued, so a report on oneself never reaches storage.
    if (report.TargetUserId == caller.UserId) {
        throw ApiError::InvalidArgument("Players cannot report themselves.");
    }
    AnswerFromStorage(api.Db, std::move(respond), [report](Storage& storage) {
        // InsertReport returns false for a report it did not store. That is still a successful
        // answer, with "duplicate" true, but only a stored report is logged.
        const bool stored = storage.InsertReport(report, UnixNow());
        if (stored) {
            spdlog::info("event=player_reported user={} target={} match={}", report.ReporterId,
                         report.TargetUserId, report.MatchId);
        }
        return json{{"duplicate", !stored}};
    });
}

void PushRegister(ApiContext& api, const TokenClaims& caller, const json& body, Respond respond) {
    PushRegistration registration;
    registration.UserId = caller.UserId;
    // Trimmed here and in PushUnregister alike, so a token sent with stray spaces in one call
    // still matches the other. The user id comes from the caller's claims, not from the body.
    registration.Token = std::string(engine::TrimWhiteSpace(RequiredString(body, "token", 4096)));
    registration.Platform = StringField(body, "platform", 32);
    registration.AppVersion = StringField(body, "appVersion", 64);
    registration.Locale = StringField(body, "locale", 64);
    AnswerFromStorage(api.Db, std::move(respond), [registration](Storage& storage) {
        storage.UpsertPushToken(registration, UnixNow());
        return json{{"ok", true}, {"registered", true}};
    });
}

void PushUnregister(ApiContext& api, const TokenClaims& caller, const json& body, Respond respond) {
    const std::string token(engine::TrimWhiteSpace(RequiredString(body, "token", 4096)));
    AnswerFromStorage(api.Db, std::move(respond),
                      [userId = caller.UserId, token](Storage& storage) {
                          // The outcome of the delete is not examined, so a client gets the same
                          // answer when it repeats the call.
                          storage.DeletePushToken(userId, token);
                          return json{{"ok", true}, {"registered", false}};
                      });
}

void PushStatus(ApiContext& api, const TokenClaims& caller, const json&, Respond respond) {
    AnswerFromStorage(api.Db, std::move(respond), [userId = caller.UserId](Storage& storage) {
        const int tokens = storage.CountPushTokens(userId);
        // "registered" is derived from the count, so 0 tokens gives false and 1 or more gives
        // true.
        return json{{"registered", tokens > 0}, {"tokens", tokens}};
    });
}

void VoiceTicket(ApiContext& api, const TokenClaims& caller, const json& body, Respond respond) {
    const std::string matchId = RequiredString(body, "matchId", 64);
    std::string scope = StringField(body, "scope", 16);
    if (scope.empty()) scope = "all";
    if (scope != "all" && scope != "team") {
        throw ApiError::InvalidArgument("scope must be all or team.");
    }
    // The seat is checked against the hub before a ticket is made, so no ticket is issued to
    // someone outside the match.
    if (!api.Hub.IsSeated(matchId, caller.UserId)) {
        throw ApiError::NotFound("match_not_found",
                                 "You have no seat in a running match of that id.");
    }
    // 32 random bytes make a ticket of 64 hexadecimal digits. The plain ticket goes only into the
    // answer. It expires VoiceTicketSeconds from now: with 60, one made at second 1000 ends at
    // 1060.
    const std::string ticket = RandomHex(32);
    // Only the ticket's hash is stored, so the table alone cannot be replayed.
    server::VoiceTicket stored{Sha256Hex(ticket), caller.UserId, matchId, scope,
                               UnixNow() + api.Config.VoiceTicketSeconds};
    AnswerFromStorage(api.Db, std::move(respond), [stored, ticket](Storage& storage) {
        // The row is written before the answer is formed, so a failed insert hands out no ticket.
        storage.InsertVoiceTicket(stored);
        return json{{"ticket", ticket}};
    });
}

}  // namespace velmora::server::rpc
