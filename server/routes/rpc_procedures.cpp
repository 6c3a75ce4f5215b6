/*
 * Handles the procedures for profiles, private rooms, player reports, push tokens and voice
 * tickets. A handler first checks the request on the calling thread and throws ApiError for a
 * refusal, then either answers at once from the configuration or the hub, or gives
 * AnswerFromStorage a job that runs against Storage and returns the body. Jobs run later, so they
 * capture copies of the request values they need and never the request or the claims themselves.
 * The caller's identity is taken from the token claims, not from the body.
 */
#include "server/routes/rpc_procedures.hpp"

#include <spdlog/spdlog.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "base/text_trim.hpp"
#include "protocol/record_keys.hpp"
#include "server/common/api_error.hpp"
#include "server/common/request_records.hpp"
#include "server/common/secure_random.hpp"
#include "server/common/unix_time.hpp"
#include "server/match/rpc_answers.hpp"
#include "server/progression/progress_book.hpp"
#include "server/social/profile_rules.hpp"
#include "server/social/report_rules.hpp"

namespace velmora::server::rpc {
namespace {

using networking::CreateRoomRequest;
using networking::FieldKey;
using networking::PlayerReportRequest;
using networking::ProfileUpdateRequest;
using networking::PushRegisterRequest;
using networking::PushUnregisterRequest;
using networking::RoomCodeRequest;
using networking::ToBody;
using networking::VoiceTicketRequest;
using nlohmann::json;

// Turns a missing row into a refusal, so the jobs below can use the account without checking. It
// needs a Storage and is therefore called inside storage jobs.
Account RequireAccount(Storage& storage, const std::string& userId) {
    auto account = storage.FindAccount(userId);
    if (!account) throw ApiError::Unauthorized("Unknown account.");
    return *account;
}

// A string field of a request within its size; `key` names it in the refusal.
std::string Bounded(std::string value, std::string_view key, std::size_t maxBytes) {
    // The limit counts bytes, not characters, and is inclusive: 64 bytes pass a limit of 64 and 65
    // are refused. An empty value passes.
    if (value.size() > maxBytes)
        throw ApiError::InvalidArgument(std::string(key) + " is too long.");
    return value;
}

// Trimming serves the emptiness test alone. The value is returned with its outer white space,
// which also counts towards maxBytes, so a caller that wants it trimmed must do so itself, as
// PushRegister does.
std::string Required(std::string value, std::string_view key, std::size_t maxBytes) {
    if (engine::TrimWhiteSpace(value).empty())
        throw ApiError::InvalidArgument(std::string(key) + " is required.");
    return Bounded(std::move(value), key, maxBytes);
}

// The answer, once it is sent, also tells the hub the display name read on the storage
// thread, so that the match seats the player joins carry it.
Respond TellingTheHub(ApiContext& api, std::string userId,
                      std::shared_ptr<const std::string> displayName, Respond respond) {
    // The hub is captured by reference and must outlive the pending answer. The name is read
    // through the shared pointer when the answer is sent, not when this wrapper is made, because
    // ProfileGet's job fills it in between.
    return [&hub = api.Hub, userId = std::move(userId), displayName,
            respond = std::move(respond)](HttpResponse response) mutable {
        // A failed request may have left the name empty or unsaved, so the hub learns it on status
        // 200 alone.
        if (response.Status == 200) hub.RememberDisplayName(userId, *displayName);
        respond(std::move(response));
    };
}

}  // namespace

// Needs neither the caller nor storage, so it responds before returning.
void Bootstrap(ApiContext& api, const TokenClaims&, const json&, Respond respond) {
    respond(RecordResponse(BootstrapAnswer(api.Config)));
}

void ProfileGet(ApiContext& api, const TokenClaims& caller, const json&, Respond respond) {
    // Starts empty and is shared by two closures: the storage job writes the name into it, and the
    // wrapper from TellingTheHub reads it once the answer exists.
    auto displayName = std::make_shared<std::string>();
    AnswerFromStorage(api.Db, TellingTheHub(api, caller.UserId, displayName, std::move(respond)),
                      [userId = caller.UserId, displayName](Storage& storage) {
                          const Account account = RequireAccount(storage, userId);
                          *displayName = account.DisplayName;
                          return ToBody(ProfileAnswer(account, storage.GlobalRank(account.Rating)));
                      });
}

void ProfileUpdate(ApiContext& api, const TokenClaims& caller, const json& body, Respond respond) {
    const auto request = RequestRecord<ProfileUpdateRequest>(body);
    // Used as a carrier for the four editable fields. Its other members keep their defaults and
    // must not reach storage. Validating here refuses a bad field before a job is queued.
    Account changes;
    changes.DisplayName = ValidDisplayName(request.displayName);
    changes.AvatarUrl = ValidAvatarUrl(request.avatarUrl);
    changes.Country = ValidCountry(request.country);
    changes.Flag = ValidFlag(request.flag);
    // The new name is known already, but the hub still hears of it only after the update has
    // succeeded.
    auto displayName = std::make_shared<std::string>(changes.DisplayName);
    AnswerFromStorage(api.Db, TellingTheHub(api, caller.UserId, displayName, std::move(respond)),
                      [userId = caller.UserId, changes](Storage& storage) {
                          // The stored account is read first and the four fields are laid over it.
                          // Writing `changes` directly would replace the rest, such as the rating
                          // used for the rank below, with defaults.
                          Account account = RequireAccount(storage, userId);
                          account.DisplayName = changes.DisplayName;
                          account.AvatarUrl = changes.AvatarUrl;
                          account.Country = changes.Country;
                          account.Flag = changes.Flag;
                          storage.UpdateProfile(account);
                          return ToBody(ProfileAnswer(account, storage.GlobalRank(account.Rating)));
                      });
}

void PlayerHome(ApiContext& api, const TokenClaims& caller, const json&, Respond respond) {
    // The time is taken once, when the request arrives, so the missions and the UTC day in the
    // answer agree even if the job runs after midnight. The rules are captured by reference and
    // must outlive the job.
    AnswerFromStorage(
        api.Db, std::move(respond),
        [userId = caller.UserId, &rules = api.Rules, now = api.Clock.Now()](Storage& storage) {
            const Account account = RequireAccount(storage, userId);
            const auto missions = progress::MissionsOfDay(storage, rules, userId, now);
            return ToBody(PlayerHomeAnswer(account, UtcDay(now), missions));
        });
}

void CreatePrivateRoom(ApiContext& api, const TokenClaims& caller, const json& body,
                       Respond respond) {
    // An absent field takes the record's default like everywhere else: {"players": 4} alone
    // asks for four seats of the default mode, one_vs_one, and is refused.
    const auto request = RequestRecord<CreateRoomRequest>(body);
    const std::string& mode = request.mode;
    // The seat count and the mode must agree: 2 with teams_2v2 is refused, as is 4 with
    // one_vs_one. Past this check the mode alone decides the room, which is why CreateRoom is not
    // given the seat count.
    const bool fits = (request.players == 2 && mode == "one_vs_one") ||
                      (request.players == 4 && (mode == "four_player" || mode == "teams_2v2"));
    if (!fits) {
        throw ApiError::InvalidArgument(
            "players 2 goes with one_vs_one; players 4 with four_player or teams_2v2.");
    }
    const RoomInfo room = api.Hub.CreateRoom(mode);
    spdlog::info("event=room_created user={} match={} code={}", caller.UserId, room.MatchId,
                 room.Code);
    // The room's match is stored before its id leaves the server.
    api.Hub.AfterStored(
        [respond = std::move(respond), room] { respond(RecordResponse(RoomAnswer(room))); });
}

void JoinRoomByCode(ApiContext& api, const TokenClaims& caller, const json& body, Respond respond) {
    // The size limit applies before trimming, so surrounding spaces count towards the 64 bytes.
    // After trimming and upper-casing, " ab12 " is looked up as "AB12".
    std::string code(engine::TrimWhiteSpace(
        Bounded(RequestRecord<RoomCodeRequest>(body).code, FieldKey<&RoomCodeRequest::code>, 64)));
    // toupper is undefined for negative values other than EOF, and a plain char above 127 may be
    // negative, hence the cast to unsigned char.
    for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto room = api.Hub.FindRoom(code);
    if (!room) throw ApiError::NotFound("room_not_found", "No open room has that code.");
    // A player who already holds a seat still gets the answer from a full room, so asking again
    // with the same code works. Anyone else gets a 409.
    if (room->Full && !api.Hub.IsSeated(room->MatchId, caller.UserId)) {
        throw ApiError(409, "room_full", "Every seat of the room is taken.");
    }
    respond(RecordResponse(RoomAnswer(*room)));
}

void ReportPlayer(ApiContext& api, const TokenClaims& caller, const json& body, Respond respond) {
    auto request = RequestRecord<PlayerReportRequest>(body);
    PlayerReport report;
    // The reporter comes from the token, so a body cannot file a report in another player's name.
    report.ReporterId = caller.UserId;
    report.MatchId =
        Required(std::move(request.matchId), FieldKey<&PlayerReportRequest::matchId>, 64);
    report.TargetUserId =
        Required(std::move(request.targetUserId), FieldKey<&PlayerReportRequest::targetUserId>, 64);
    report.Category =
        Required(std::move(request.category), FieldKey<&PlayerReportRequest::category>, 64);
    // Details may be empty, unlike the three fields above, and have a larger limit of 1000 bytes.
    report.Details =
        Bounded(std::move(request.details), FieldKey<&PlayerReportRequest::details>, 1000);
    if (report.TargetUserId == caller.UserId) {
        throw ApiError::InvalidArgument("Players cannot report themselves.");
    }
    // The hub is asked for the seated users while the job is being built, on the calling thread.
    // The job works from that snapshot together with what storage knows.
    AnswerFromStorage(api.Db, std::move(respond),
                      [report, seated = api.Hub.SeatedUsers(report.MatchId)](Storage& storage) {
                          // This check stands before the insert, so a report it refuses by
                          // throwing is never stored.
                          RequireReportSeats(storage, seated, report);
                          // A false result is not an error: the caller still gets a normal answer
                          // that carries the flag, and no log line is written.
                          const bool stored = storage.InsertReport(report, UnixNow());
                          if (stored) {
                              spdlog::info("event=player_reported user={} target={} match={}",
                                           report.ReporterId, report.TargetUserId, report.MatchId);
                          }
                          return ToBody(ReportAnswer(stored));
                      });
}

void PushRegister(ApiContext& api, const TokenClaims& caller, const json& body, Respond respond) {
    auto request = RequestRecord<PushRegisterRequest>(body);
    PushRegistration registration;
    registration.UserId = caller.UserId;
    // The token is checked for content and size first and trimmed afterwards, so the stored form
    // has no outer white space. Platform, app version and locale may be empty, as they pass
    // through Bounded alone.
    registration.Token = std::string(engine::TrimWhiteSpace(
        Required(std::move(request.token), FieldKey<&PushRegisterRequest::token>, 4096)));
    registration.Platform =
        Bounded(std::move(request.platform), FieldKey<&PushRegisterRequest::platform>, 32);
    registration.AppVersion =
        Bounded(std::move(request.appVersion), FieldKey<&PushRegisterRequest::appVersion>, 64);
    registration.Locale =
        Bounded(std::move(request.locale), FieldKey<&PushRegisterRequest::locale>, 64);
    AnswerFromStorage(api.Db, std::move(respond), [registration](Storage& storage) {
        storage.UpsertPushToken(registration, UnixNow());
        return ToBody(PushRegistrationAnswer(true));
    });
}

void PushUnregister(ApiContext& api, const TokenClaims& caller, const json& body, Respond respond) {
    // Trimmed exactly as in PushRegister, since otherwise a token sent with stray spaces would not
    // match the stored one.
    const std::string token(
        engine::TrimWhiteSpace(Required(RequestRecord<PushUnregisterRequest>(body).token,
                                        FieldKey<&PushUnregisterRequest::token>, 4096)));
    AnswerFromStorage(api.Db, std::move(respond),
                      [userId = caller.UserId, token](Storage& storage) {
                          // The user id goes along with the token, so the deletion is asked for on
                          // the caller's behalf. The answer is the same whether or not a row
                          // existed.
                          storage.DeletePushToken(userId, token);
                          return ToBody(PushRegistrationAnswer(false));
                      });
}

void PushStatus(ApiContext& api, const TokenClaims& caller, const json&, Respond respond) {
    AnswerFromStorage(api.Db, std::move(respond), [userId = caller.UserId](Storage& storage) {
        // Reports the number of tokens held for the caller, so a client can learn its state
        // without sending a token.
        const int tokens = storage.CountPushTokens(userId);
        return ToBody(PushStatusAnswer(tokens));
    });
}

void VoiceTicket(ApiContext& api, const TokenClaims& caller, const json& body, Respond respond) {
    auto request = RequestRecord<VoiceTicketRequest>(body);
    const std::string matchId =
        Required(std::move(request.matchId), FieldKey<&VoiceTicketRequest::matchId>, 64);
    std::string scope = std::move(request.scope);
    // An absent or empty scope means the whole match. The comparison is exact, so "Team" or "
    // team" is refused.
    if (scope.empty()) scope = "all";
    if (scope != "all" && scope != "team") {
        throw ApiError::InvalidArgument("scope must be all or team.");
    }
    // The remote configuration's switch: clients hide their voice controls, and no ticket
    // lets one that does not into a room.
    if (!api.Config.VoiceEnabled) {
        throw ApiError(403, "voice_disabled", "Voice chat is turned off on this server.");
    }
    // The seat is tested before the team so that the two refusals stay distinct: no seat in the
    // match gives a 404, while a seat that no longer has a voice team gives a 403.
    if (!api.Hub.IsSeated(matchId, caller.UserId)) {
        throw ApiError::NotFound("match_not_found",
                                 "You have no seat in a running match of that id.");
    }
    if (!api.Hub.VoiceTeamOf(matchId, caller.UserId)) {
        throw ApiError(403, "seat_given_up", "You gave up your seat in that match.");
    }
    // The plain ticket lives in the job's capture and goes out in the answer; storage receives the
    // hash. The type below is written server::VoiceTicket because inside this namespace the bare
    // name means this function. Its last value is the expiry: with VoiceTicketSeconds at 60, a
    // ticket made at second 1000 expires at 1060.
    const std::string ticket = RandomHex(32);
    // Only the ticket's hash is stored, so the table alone cannot be replayed.
    server::VoiceTicket stored{Sha256Hex(ticket), caller.UserId, matchId, scope,
                               UnixNow() + api.Config.VoiceTicketSeconds};
    // The row is inserted before the body is built, so a client never receives a ticket whose
    // insertion threw.
    AnswerFromStorage(api.Db, std::move(respond), [stored, ticket](Storage& storage) {
        storage.InsertVoiceTicket(stored);
        return ToBody(VoiceTicketAnswer(ticket));
    });
}

}  // namespace velmora::server::rpc
