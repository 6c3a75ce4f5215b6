/*
 * Keeps the player in a match across leaving, restarts, lost sockets and app pauses. currentMatch_
 * holds the live match and the key-value store a copy of its id, so a later run can rejoin;
 * SetCurrentMatch and ClearCurrentMatch change the two together. A closed socket starts a
 * reconnect loop that first restores the socket and then rejoins, while a return to the foreground
 * tries once directly and falls back to that loop. Starting a loop cancels the previous one
 * through reconnectCts_.
 */
#include <algorithm>

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/tasks/awaitables.hpp"
#include "networking/client/game_server_error.hpp"
#include "networking/services/match_realtime_service.hpp"
#include "networking/services/quorvi_game_service.hpp"

namespace velmora::networking {

namespace {

// Seconds before the attempt: the table's waits, then its last one; a RETRY's first is now.
double ReconnectWait(std::size_t attempt, bool retryNow) {
    const auto& waits = QuorviGameService::ReconnectWaits;
    if (retryNow) return attempt == 0 ? 0.0 : waits.back();
    // Later attempts stay on the last entry: with five waits, attempt 7 reads index 4. The table
    // must not be empty, since size() - 1 would wrap around.
    return waits[std::min(attempt, waits.size() - 1)];
}

}  // namespace

JoinedMatch QuorviGameService::SetCurrentMatch(JoinedMatch match) {
    // Must come before PersistActiveMatch, which skips saving while a watched friend is set.
    watchedFriend_.clear();
    leftMatch_.clear();
    currentMatch_ = match;
    PersistActiveMatch();
    // Raised last, so handlers already find currentMatch_ set and the id stored.
    MatchJoined.Raise(match);
    return match;
}

engine::Task<JoinedMatch> QuorviGameService::JoinMatchAsync(std::string matchId) {
    co_await EnsureSocketAsync();
    // The local copy keeps this call on one socket even if socket_ is replaced while the join is
    // suspended.
    auto socket = socket_;
    JoinedMatch joined = co_await socket->JoinMatchAsync(std::move(matchId));
    co_return SetCurrentMatch(std::move(joined));
}

void QuorviGameService::PersistActiveMatch() {
    // A watch is not resumed after a restart: only a seat is.
    if (!currentMatch_ || currentMatch_->matchId.empty() || !watchedFriend_.empty()) return;
    engine::KeyValueStore& store = GetEngine().GetStore();
    store.SetString(ActiveMatchKey, currentMatch_->matchId);
    store.Flush();
}

void QuorviGameService::ClearCurrentMatch() {
    currentMatch_.reset();
    watchedFriend_.clear();
    engine::KeyValueStore& store = GetEngine().GetStore();
    store.Delete(ActiveMatchKey);
    store.Flush();
}

engine::Task<> QuorviGameService::LeaveCurrentMatchAsync() {
    auto socket = socket_;
    if (!socket || !currentMatch_) co_return;
    std::exception_ptr failure;
    // Recorded before the request is sent, so the id is already in place while the leave is
    // pending; the next SetCurrentMatch empties it.
    leftMatch_ = currentMatch_->matchId;
    try {
        co_await socket->LeaveMatchAsync(currentMatch_->matchId);
    } catch (...) {
        // The error is held back so that the local match and its stored id are cleared on both
        // paths; the caller still receives it afterwards.
        failure = std::current_exception();
    }
    ClearCurrentMatch();
    if (failure) std::rethrow_exception(failure);
}

engine::Task<> QuorviGameService::RestoreActiveMatchAsync() {
    const std::string matchId = GetEngine().GetStore().GetString(ActiveMatchKey, "");
    if (matchId.empty()) co_return;
    bool restored = false;
    try {
        auto socket = socket_;
        if (!socket) throw std::logic_error("Quorvi socket is not connected.");
        JoinedMatch joined = co_await socket->JoinMatchAsync(matchId);
        SetCurrentMatch(std::move(joined));
        co_await socket->SendMatchStateAsync(matchId, MatchRealtimeService::ResyncOpcode,
                                             std::string(kEmptyBody));
        // Reached only when both the join and the resync request went through; a std::exception
        // from either one drops the stored id, so the next start does not try it again.
        restored = true;
    } catch (const std::exception& error) {
        engine::Log().info("Stored match {} was not resumed: {}", matchId, error.what());
    }
    if (!restored) ClearCurrentMatch();
}

engine::Task<> QuorviGameService::RejoinCurrentMatchAsync() {
    std::string matchId = currentMatch_ ? currentMatch_->matchId : std::string{};
    // After a restart there may be no currentMatch_ yet, so the stored id stands in; with neither
    // there is nothing to rejoin.
    if (matchId.empty()) matchId = GetEngine().GetStore().GetString(ActiveMatchKey, "");
    if (matchId.empty()) co_return;

    co_await EnsureSocketAsync();
    if (Spectating()) {
        // The watch answer comes with a fresh snapshot. A refused watch (the match ended
        // meanwhile) leaves no match to return to.
        bool refused = false;
        // Only a GameServerError counts as a refusal. Other exceptions leave the method with the
        // watch intact, so the reconnect loop can try again.
        try {
            co_await WatchFriendAsync(watchedFriend_);
        } catch (const GameServerError&) {
            refused = true;
        }
        if (refused) {
            // Clearing before the throw matters: ReconnectLoopAsync stops after a failure only
            // when it finds neither currentMatch_ nor a stored id.
            ClearCurrentMatch();
            throw std::runtime_error("The watched match is over.");
        }
        co_return ConnectionRestored.Raise();
    }
    auto socket = socket_;
    JoinedMatch joined = co_await socket->JoinMatchAsync(matchId);
    SetCurrentMatch(std::move(joined));
    co_await socket->SendMatchStateAsync(matchId, MatchRealtimeService::ResyncOpcode,
                                         std::string(kEmptyBody));
    ConnectionRestored.Raise();
}

void QuorviGameService::OnSocketClosed(const std::string& reason) {
    SetConnectionSlow(false);
    ConnectionLost.Raise(reason);
    if (!quitting_ && !suppressClosedReconnect_) StartReconnectLoop();
}

void QuorviGameService::StartReconnectLoop(bool retryNow) {
    // The old loop holds a token of the cancelled source and ends on it, so two loops do not
    // compete for the socket.
    if (reconnectCts_) reconnectCts_->Cancel();
    reconnectCts_.emplace();
    StartTask(ReconnectLoopAsync(reconnectCts_->Token(), retryNow));
}

void QuorviGameService::RetryConnectionNow() {
    if (!quitting_) StartReconnectLoop(true);
}

// Waits of 1, 2, 4, 6 and 8 seconds, then 8 seconds for good (a RETRY: none, then 8 seconds).
// It ends when socket and match are back, or when the socket is back and the match is gone
// (its end arrived with the refused rejoin).
engine::Task<> QuorviGameService::ReconnectLoopAsync(engine::CancellationToken token,
                                                     bool retryNow) {
    // Failure is announced once per loop: after the first attempt for a retry, otherwise after as
    // many attempts as the table has waits. The loop itself goes on.
    const std::size_t failuresToReport = retryNow ? 1 : ReconnectWaits.size();
    for (std::size_t attempt = 0;; ++attempt) {
        const double wait = ReconnectWait(attempt, retryNow);
        if (token.IsCancellationRequested() || quitting_) co_return;
        bool socketBack = false;
        try {
            if (wait > 0) co_await engine::WaitRealSeconds(wait, token);
            // Checked again because cancellation or quitting may have happened during the wait.
            if (token.IsCancellationRequested() || quitting_) co_return;
            co_await EnsureSocketAsync();
            // Tells a failed rejoin from a failed connection; the stop test after the catch
            // applies only to the former.
            socketBack = true;
            co_await RejoinCurrentMatchAsync();
            co_return;
        } catch (const engine::OperationCanceled&) {
            co_return;
        } catch (const std::exception& error) {
            engine::Log().warn("Reconnect attempt failed: {}", error.what());
        }
        if (socketBack && !currentMatch_ && !GetEngine().GetStore().Has(ActiveMatchKey)) co_return;
        if (attempt + 1 == failuresToReport) ReconnectAttemptsFailed.Raise();
    }
}

engine::Task<> QuorviGameService::TryResumeConnectionAsync() {
    try {
        co_await EnsureSocketAsync();
        // A known match is rejoined whether or not the socket had dropped, which also requests a
        // fresh state after time in the background.
        if (currentMatch_ || GetEngine().GetStore().Has(ActiveMatchKey)) {
            co_await RejoinCurrentMatchAsync();
        }
    } catch (const std::exception& error) {
        engine::Log().warn("Reconnect failed: {}", error.what());
        StartReconnectLoop();
    }
}

void QuorviGameService::OnApplicationPause(bool paused) {
    if (!paused && initialized_) StartTask(TryResumeConnectionAsync());
}

void QuorviGameService::OnApplicationFocus(bool focused) {
    if (focused && initialized_) StartTask(TryResumeConnectionAsync());
}

void QuorviGameService::OnApplicationQuit() {
    // Set before the socket closes, so that OnSocketClosed does not answer the close with a new
    // reconnect loop.
    quitting_ = true;
    if (reconnectCts_) reconnectCts_->Cancel();
    if (matchmakingCts_) matchmakingCts_->Cancel();
    if (socket_) socket_->BeginClose();
}

engine::Task<> QuorviGameService::SendMatchStateAsync(std::int64_t opcode,
                                                      std::optional<std::string> json) {
    if (!currentMatch_) throw std::logic_error("No joined match.");
    co_await EnsureSocketAsync();
    // The match may have been cleared while the socket was being restored, and currentMatch_ is
    // dereferenced below.
    if (!currentMatch_) throw std::logic_error("No joined match.");
    auto socket = socket_;
    // Named first: g++ 12 mishandles a conditional's temporary inside co_await.
    std::string body = json ? std::move(*json) : std::string(kEmptyBody);
    std::string matchId = currentMatch_->matchId;
    co_await socket->SendMatchStateAsync(std::move(matchId), opcode, std::move(body));
}

}  // namespace velmora::networking
