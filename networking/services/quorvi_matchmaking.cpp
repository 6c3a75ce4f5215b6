/*
 * Searches for opponents with one matchmaker ticket at a time, replacing it by a later stage's
 * ticket after each wait until a match is found or the search is cancelled. StartMatchmakingAsync
 * submits stage 0 and leaves the later stages to a background task. activeMatchmakerTicket_ and
 * matchmakingCts_ are shared by the start, widening, cancel and matched paths, so the code checks
 * them again after suspensions.
 */
#include <algorithm>

#include "engine/log.hpp"
#include "engine/tasks/awaitables.hpp"
#include "networking/services/matchmaking_query.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "protocol/profile_records.hpp"

namespace velmora::networking {

engine::Task<MatchmakerTicket> QuorviGameService::StartMatchmakingAsync(int players,
                                                                        std::string mode,
                                                                        bool ranked) {
    co_await EnsureSocketAsync();
    // Ends an earlier search first, so its widening task and ticket do not run beside the new one.
    co_await CancelMatchmakingAsync();

    const ProfileResponse profile = co_await GetProfileAsync();
    // A negative rating is searched as 0: -15 becomes 0, while 1200 stays 1200.
    const int rating = std::max(0, profile.rating);
    const std::string region = ResolveRegion(profile.country);

    matchmakingCts_.emplace();
    const engine::CancellationToken token = matchmakingCts_->Token();
    activeMatchmakerTicket_ =
        co_await AddMatchmakerStageAsync(players, mode, ranked, rating, region, 0);
    // Copied before the widening task starts, because that task overwrites activeMatchmakerTicket_
    // with later tickets.
    const MatchmakerTicket first = *activeMatchmakerTicket_;
    StartTask(WidenMatchmakingAsync(players, mode, ranked, rating, region, token));
    co_return first;
}

engine::Task<MatchmakerTicket> QuorviGameService::AddMatchmakerStageAsync(int players,
                                                                          const std::string& mode,
                                                                          bool ranked, int rating,
                                                                          const std::string& region,
                                                                          int stage) {
    MatchmakerStage ticket = BuildMatchmakerStage(mode, ranked, rating, region, stage);
    // Raised before the request goes out, so listeners learn of the stage ahead of its ticket.
    MatchmakingStageChanged.Raise(stage, ticket.window);
    auto socket = socket_;
    if (!socket) throw std::logic_error("Quorvi socket is not connected.");
    co_return co_await socket->AddMatchmakerAsync(std::move(ticket.query), players, players,
                                                  std::move(ticket.stringProperties),
                                                  std::move(ticket.numericProperties));
}

engine::Task<> QuorviGameService::WidenMatchmakingAsync(int players, std::string mode, bool ranked,
                                                        int rating, std::string region,
                                                        engine::CancellationToken token) {
    const auto waits = WideningWaits(ranked);
    try {
        // Stage 0 is already submitted, so stage n waits for entry n - 1: with three waits, stages
        // 1, 2 and 3 follow.
        for (int stage = 1; stage <= static_cast<int>(waits.size()); ++stage) {
            co_await engine::WaitRealSeconds(waits[stage - 1], token);
            if (token.IsCancellationRequested() || currentMatch_) co_return;
            // RemoveTicketQuietlyAsync uses socket_ without a null test, so its callers check it
            // first.
            if (activeMatchmakerTicket_ && socket_ && socket_->IsConnected()) {
                co_await RemoveTicketQuietlyAsync(activeMatchmakerTicket_->ticket);
            }
            // Removing the old ticket suspends too; a cancel or a join in that time must not be
            // followed by a new ticket.
            if (token.IsCancellationRequested() || currentMatch_) co_return;
            activeMatchmakerTicket_ =
                co_await AddMatchmakerStageAsync(players, mode, ranked, rating, region, stage);
        }
    } catch (...) {
        // The widening runs unobserved: cancellation and failures end it quietly.
    }
}

engine::Task<> QuorviGameService::RemoveTicketQuietlyAsync(std::string ticket) {
    auto socket = socket_;
    try {
        co_await socket->RemoveMatchmakerAsync(std::move(ticket));
    } catch (...) {
        // A ticket that is already gone needs no removal.
    }
}

engine::Task<> QuorviGameService::CancelMatchmakingAsync() {
    if (matchmakingCts_) {
        matchmakingCts_->Cancel();
        matchmakingCts_.reset();
    }
    // Takes the ticket out before suspending, so a second cancel during the removal finds none and
    // sends no second request.
    const auto ticket = std::exchange(activeMatchmakerTicket_, std::nullopt);
    if (ticket && socket_ && socket_->IsConnected())
        co_await RemoveTicketQuietlyAsync(ticket->ticket);
}

void QuorviGameService::OnMatchmakerMatched(const MatchmakerMatched& matched) {
    // The task takes its own copy of the message, so the reference need not outlive this handler.
    StartTask(JoinMatchedAsync(matched));
}

engine::Task<> QuorviGameService::JoinMatchedAsync(MatchmakerMatched matched) {
    try {
        // Stops the widening before the join, so no further stage is due while it is pending. The
        // ticket is forgotten locally without a removal request.
        if (matchmakingCts_) matchmakingCts_->Cancel();
        activeMatchmakerTicket_.reset();
        auto socket = socket_;
        if (!socket) co_return;
        JoinedMatch joined = co_await socket->JoinMatchAsync(matched);
        SetCurrentMatch(std::move(joined));
    } catch (const std::exception& error) {
        // Nothing awaits this task, so a failed join is logged here instead of being rethrown.
        engine::Log().error("Matchmaker join failed: {}", error.what());
    }
}

}  // namespace velmora::networking
