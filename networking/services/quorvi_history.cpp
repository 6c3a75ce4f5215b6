/*
 * Asks the server for past matches by cursor and limit, or for one match's replay by its id; both
 * methods move their arguments into a request and hand back Call's task, keeping no state.
 */
#include "networking/services/quorvi_game_service.hpp"
#include "protocol/card_sequence/match_replay_records.hpp"
#include "protocol/history_records.hpp"
#include "protocol/procedures.hpp"

namespace velmora::networking {

engine::Task<MatchHistoryResponse> QuorviGameService::GetMatchHistoryAsync(std::string cursor,
                                                                           int limit) {
    return Call<procedure::MatchHistory>({.cursor = std::move(cursor), .limit = limit});
}

engine::Task<MatchReplayResponse> QuorviGameService::GetMatchReplayAsync(std::string matchId) {
    return Call<procedure::MatchReplay>({.matchId = std::move(matchId)});
}

}  // namespace velmora::networking
