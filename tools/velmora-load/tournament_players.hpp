#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/velmora-load/game_client.hpp"
#include "tools/velmora-load/load_bot.hpp"

namespace velmora::load {

struct TournamentCounters {
    std::atomic<std::uint64_t> Polls{0};
    std::atomic<std::uint64_t> Registrations{0};
    std::atomic<std::uint64_t> Refusals{0};  // registrations lost to a race for the last seat
    std::atomic<std::uint64_t> GamesJoined{0};
    std::atomic<std::uint64_t> Errors{0};
};

// Players of knockout tournaments. Between matches each polls "tournament_status": it
// joins the match `myMatchId` names through its bot's socket, registers when it may, and
// else waits a poll interval. So it plays round after round until it is out, and registers
// again once its tournament is over. A few threads share the polling.
class TournamentPlayers {
  public:
    TournamentPlayers(Endpoint endpoint, std::vector<std::string> tokens, int thinkMs, int pollMs,
                      int threads, std::uint32_t seed);
    ~TournamentPlayers();
    TournamentPlayers(const TournamentPlayers&) = delete;
    TournamentPlayers& operator=(const TournamentPlayers&) = delete;

    int Size() const { return static_cast<int>(seats_.size()); }
    // Connects player `index`'s socket; it starts polling once connected.
    void Connect(int index, ClientLoop& loop);
    // Ends the polling; the sockets stay open.
    void StopPolling();

    TournamentCounters& Counters() { return counters_; }
    std::vector<std::shared_ptr<LoadBot>> Bots() const;

  private:
    struct Seat {
        std::string Token;
        std::shared_ptr<LoadBot> Bot;
        std::atomic<bool> BetweenMatches{false};
        std::string LastMatchId;
        std::chrono::steady_clock::time_point NextPoll;
    };

    void Poll(int worker, int workers);
    void Visit(Seat& seat, HttpClient& http);
    HttpResult Call(HttpClient& http, const Seat& seat, std::string_view procedure);

    Endpoint endpoint_;
    std::chrono::milliseconds poll_;
    std::vector<std::unique_ptr<Seat>> seats_;
    TournamentCounters counters_;
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> pollers_;
};

}  // namespace velmora::load
