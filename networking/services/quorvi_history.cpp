#include "networking/services/quorvi_game_service.hpp"
#include "protocol/procedure_ids.hpp"

namespace velmora::networking {

// Each body is made before the call's co_await: no temporary record lives across it.
engine::Task<MatchHistoryResponse> QuorviGameService::GetMatchHistoryAsync(std::string cursor,
                                                                           int limit) {
    std::string body = ToBody(MatchHistoryRequest{.cursor = std::move(cursor), .limit = limit});
    std::string id(procedure::MatchHistory);
    const std::string answer = co_await CallRpcAsync(std::move(id), std::move(body));
    co_return ParseBody<MatchHistoryResponse>(answer);
}

engine::Task<MatchReplayResponse> QuorviGameService::GetMatchReplayAsync(std::string matchId) {
    std::string body = ToBody(MatchReplayRequest{.matchId = std::move(matchId)});
    std::string id(procedure::MatchReplay);
    const std::string answer = co_await CallRpcAsync(std::move(id), std::move(body));
    co_return ParseBody<MatchReplayResponse>(answer);
}

}  // namespace velmora::networking
