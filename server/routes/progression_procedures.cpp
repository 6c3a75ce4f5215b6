/*
 * Answers the progression calls: claims and status reads for seasons, chests and achievements,
 * claims for daily logins and missions, and the list of events. Handlers that take input check it
 * first, then give Answer a small job that calls the matching function in `progress`. Answer runs
 * the job inside a savepoint, fills in the wallet where the answer type has one, and turns the
 * result into the body. EventsStatus alone skips this path, since it needs no storage.
 */
#include "server/routes/progression_procedures.hpp"

#include "protocol/record_keys.hpp"
#include "server/common/api_error.hpp"
#include "server/common/json_fields.hpp"
#include "server/common/request_records.hpp"
#include "server/match/rpc_answers.hpp"
#include "server/progression/progress_book.hpp"

namespace velmora::server::rpc {
namespace {

using networking::AchievementClaimRequest;
using networking::ChestClaimRequest;
using networking::FieldKey;
using networking::MissionClaimRequest;
using networking::SeasonClaimRequest;
using networking::ToBody;
using nlohmann::json;

// An id field of a request: present, not empty, within its size.
std::string RequiredId(const json& body, std::string_view key) {
    std::string id = StringField(body, key, 128);
    if (id.empty()) throw ApiError::InvalidArgument(std::string(key) + " is required.");
    return id;
}

// Runs a progression job on the storage thread with the rules and the time of the call. A
// claim refused at its payment (balance_limit) keeps nothing it wrote before, its claim key
// included, so that it can be claimed again.
// An answer with a wallet (a claim's) carries the balance as the claim left it, read in the
// same transaction, so that the client shows it without asking again.
template <class Work>
void Answer(ApiContext& api, Respond respond, const std::string& userId, Work work) {
    // The clock is read when the call arrives, not when the job runs, so a wait in the queue does
    // not change the time a claim is judged by. The rules are captured by reference and must
    // outlive the job.
    AnswerFromStorage(api.Db, std::move(respond),
                      [&rules = api.Rules, now = api.Clock.Now(), userId, work](Storage& storage) {
                          // A refusal thrown from a storage job does not by itself undo what the
                          // job wrote, as the refresh token rotation relies on; the savepoint is
                          // what takes a failed claim's writes back.
                          storage.Savepoint();
                          try {
                              auto answer = work(storage, rules, now);
                              // Decided at compile time for each answer type, so an answer without
                              // a wallet member compiles and costs no account lookup.
                              if constexpr (requires { answer.wallet; }) {
                                  if (const auto account = storage.FindAccount(userId))
                                      answer.wallet = WalletOf(*account);
                              }
                              storage.ReleaseSavepoint();
                              return ToBody(answer);
                          } catch (...) {
                              // As in SQL, rolling back to a savepoint leaves it open, so it has
                              // to be released as well.
                              storage.RollbackToSavepoint();
                              storage.ReleaseSavepoint();
                              // Rethrown so that the refusal still becomes the answer; swallowing
                              // it would leave the job without a result.
                              throw;
                          }
                      });
}

}  // namespace

void ClaimDailyLogin(ApiContext& api, const TokenClaims& caller, const json&, Respond respond) {
    // The user id is passed twice on purpose: Answer uses one for the wallet lookup, and the job
    // keeps its own copy for the claim.
    Answer(api, std::move(respond), caller.UserId,
           [userId = caller.UserId](Storage& storage, const ProgressionRules& rules,
                                    std::int64_t now) {
               return progress::ClaimDailyLogin(storage, rules, userId, now);
           });
}

void ClaimMission(ApiContext& api, const TokenClaims& caller, const json& body, Respond respond) {
    // Checked before Answer, so a missing id is refused without a storage job.
    const std::string id = RequiredId(body, FieldKey<&MissionClaimRequest::id>);
    Answer(api, std::move(respond), caller.UserId,
           [userId = caller.UserId, id](Storage& storage, const ProgressionRules& rules,
                                        std::int64_t now) {
               return progress::ClaimMission(storage, rules, userId, id, now);
           });
}

void SeasonStatus(ApiContext& api, const TokenClaims& caller, const json&, Respond respond) {
    // A status read takes the same route as a claim, so it sees one fixed time and shares the
    // error handling.
    Answer(api, std::move(respond), caller.UserId,
           [userId = caller.UserId](Storage& storage, const ProgressionRules& rules,
                                    std::int64_t now) {
               return progress::SeasonStatus(storage, rules, userId, now);
           });
}

void SeasonClaim(ApiContext& api, const TokenClaims& caller, const json& body, Respond respond) {
    // Both fields must be present before the record is read. The format error is translated so
    // that the client is told its input was wrong, not that the server failed.
    try {
        RequireFields<SeasonClaimRequest>(
            body, {FieldKey<&SeasonClaimRequest::tier>, FieldKey<&SeasonClaimRequest::track>});
    } catch (const networking::RecordFormatError& error) {
        throw ApiError::InvalidArgument(error.what());
    }
    const auto request = RequestRecord<SeasonClaimRequest>(body);
    // The track becomes a plain bool below, so without this check a misspelt one such as "Premium"
    // would silently claim the free tier.
    if (request.track != "free" && request.track != "premium") {
        throw ApiError::InvalidArgument("track must be free or premium.");
    }
    Answer(api, std::move(respond), caller.UserId,
           [userId = caller.UserId, tier = request.tier, premium = request.track == "premium"](
               Storage& storage, const ProgressionRules& rules, std::int64_t now) {
               return progress::ClaimSeasonTier(storage, rules, userId, tier, premium, now);
           });
}

void ChestsStatus(ApiContext& api, const TokenClaims& caller, const json&, Respond respond) {
    Answer(api, std::move(respond), caller.UserId,
           [userId = caller.UserId](Storage& storage, const ProgressionRules& rules,
                                    std::int64_t now) {
               return progress::ChestsStatus(storage, rules, userId, now);
           });
}

void ChestClaim(ApiContext& api, const TokenClaims& caller, const json& body, Respond respond) {
    // The type is only checked for presence and length here; what it selects is left to ClaimChest
    // and the rules.
    const std::string type = RequiredId(body, FieldKey<&ChestClaimRequest::type>);
    Answer(api, std::move(respond), caller.UserId,
           [userId = caller.UserId, type](Storage& storage, const ProgressionRules& rules,
                                          std::int64_t now) {
               return progress::ClaimChest(storage, rules, userId, type, now);
           });
}

void AchievementsStatus(ApiContext& api, const TokenClaims& caller, const json&, Respond respond) {
    // The time is left unnamed because AchievementsStatus works from storage and the rules alone.
    Answer(api, std::move(respond), caller.UserId,
           [userId = caller.UserId](Storage& storage, const ProgressionRules& rules, std::int64_t) {
               return progress::AchievementsStatus(storage, rules, userId);
           });
}

void AchievementClaim(ApiContext& api, const TokenClaims& caller, const json& body,
                      Respond respond) {
    // Copied into the job below, since `body` need not live until the job runs.
    const std::string id = RequiredId(body, FieldKey<&AchievementClaimRequest::id>);
    Answer(api, std::move(respond), caller.UserId,
           [userId = caller.UserId, id](Storage& storage, const ProgressionRules& rules,
                                        std::int64_t now) {
               return progress::ClaimAchievement(storage, rules, userId, id, now);
           });
}

// The caller is unused, so the answer depends only on the rules and the current time and is the
// same for everyone. It is sent before this function returns.
void EventsStatus(ApiContext& api, const TokenClaims&, const json&, Respond respond) {
    respond(RecordResponse(progress::EventsStatus(api.Rules, api.Clock.Now())));
}

}  // namespace velmora::server::rpc
