#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tools/velmora-load/game_client.hpp"

namespace velmora::load {

// Counters of one bot, read by the main thread while the bot runs.
struct BotCounters {
    std::atomic<std::uint64_t> Sent{0};
    std::atomic<std::uint64_t> Received{0};
    std::atomic<std::uint64_t> Moves{0};
    std::atomic<std::uint64_t> Errors{0};
    std::atomic<std::uint64_t> Disconnects{0};
    std::atomic<std::uint64_t> MatchesStarted{0};
    std::atomic<std::uint64_t> MatchesEnded{0};  // ends (107) this bot received
    std::atomic<bool> Connected{false};
};

// One player of a two-player match: queues for its partner (both tickets carry
// the same pair id), draws on its turn, moves a random legal pawn, and queues
// again when the match ends. Acts at once, or after a think time drawn between
// half and one and a half times `thinkMs`. With `chatSeconds`, it also sends a chat line
// at the first turn change that comes that long after its last one.
class LoadBot : public std::enable_shared_from_this<LoadBot> {
  public:
    LoadBot(int pairId, int thinkMs, std::uint32_t seed, int chatSeconds = 0);

    void Start(ClientLoop& loop, const Endpoint& endpoint, const std::string& token);
    void Stop();
    // Drops the socket (after the client loop has stopped).
    void Release() { socket_.reset(); }
    void SetMeasuring(bool on) { measuring_ = on; }
    // With `moves` > 0, the bot of the first seat surrenders at its turn once it has moved
    // that many times in the match: short matches, for a high rate of match ends. Set
    // before Start.
    void SetSurrenderAfter(int moves) { surrenderAfter_ = moves; }
    // Runs, on the socket's callback context, instead of queueing: once connected, after
    // every match, and when a join is refused. Set before Start.
    void SetBetweenMatches(std::function<void()> betweenMatches) {
        betweenMatches_ = std::move(betweenMatches);
    }
    // Takes the bot's seat in `matchId`. Thread-safe.
    void JoinMatch(const std::string& matchId);

    BotCounters& Counters() { return counters_; }
    // Send-to-broadcast times of this bot's moves, in microseconds (read after Stop).
    std::vector<std::uint32_t>& Latencies() { return latencies_; }

  private:
    void OnMessage(std::string_view text);
    void OnEnvelope(const nlohmann::json& message);
    void Queue();
    void BetweenMatches();
    void Act(std::string text, bool isMove);
    void Send(std::string text);
    void MaybeChat();

    int pairId_;
    int thinkMs_;
    int chatSeconds_;
    std::chrono::steady_clock::time_point lastChat_;
    std::mt19937 random_;
    std::shared_ptr<GameSocket> socket_;
    std::function<void()> betweenMatches_;
    BotCounters counters_;
    std::atomic<bool> measuring_{false};
    std::vector<std::uint32_t> latencies_;
    std::string matchId_;
    int color_ = -1;
    int surrenderAfter_ = 0;
    int movesInMatch_ = 0;
    bool moveInFlight_ = false;
    std::chrono::steady_clock::time_point moveSentAt_;
};

}  // namespace velmora::load
