/*
 * Answers the two match history calls. Each reads its request record, refuses oversized text
 * before any storage work and then queries in a storage job, with the user id taken from the
 * caller's token claims and not from the body.
 */
#include "server/routes/history_procedures.hpp"

#include "protocol/history_records.hpp"
#include "server/common/request_records.hpp"
#include "server/match/match_history.hpp"

namespace velmora::server::rpc {

using networking::MatchHistoryRequest;
using networking::MatchReplayRequest;
using networking::ToBody;
using nlohmann::json;

void MatchHistory(ApiContext& api, const TokenClaims& caller, const json& body, Respond respond) {
    const auto request = RequestRecord<MatchHistoryRequest>(body);
    if (request.cursor.size() > 160) throw ApiError::InvalidArgument("cursor is too long.");
    // The job owns copies of the user id and the request, because both parameters may be gone when
    // it runs.
    AnswerFromStorage(
        api.Db, std::move(respond), [userId = caller.UserId, request](Storage& storage) {
            return ToBody(MatchHistoryPage(storage, userId, request.cursor, request.limit));
        });
}

void MatchReplay(ApiContext& api, const TokenClaims& caller, const json& body, Respond respond) {
    auto request = RequestRecord<MatchReplayRequest>(body);
    // Sizes are counted in bytes, so non-ASCII text reaches the bound with fewer characters.
    if (request.matchId.empty() || request.matchId.size() > 128) {
        throw ApiError::InvalidArgument("matchId is required, at most 128 bytes.");
    }
    AnswerFromStorage(api.Db, std::move(respond),
                      [userId = caller.UserId, matchId = request.matchId](Storage& storage) {
                          return ToBody(MatchReplayFor(storage, userId, matchId));
                      });
}

}  // namespace velmora::server::rpc
