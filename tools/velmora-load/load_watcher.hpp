#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "tools/velmora-load/game_client.hpp"

namespace velmora::load {

// Counters of one spectator, read by the main thread while it runs.
struct SpectatorCounters {
    std::atomic<std::uint64_t> Received{0};  // match frames while measuring
    std::atomic<std::uint64_t> Watches{0};   // watches the server accepted
    std::atomic<std::uint64_t> Refusals{0};  // watches refused other than between matches
    std::atomic<std::uint64_t> Disconnects{0};
    std::atomic<std::uint64_t> ConnectFailed{0};
    std::atomic<bool> Connected{false};
};

// A friend of one load player who watches that player's matches: asks to watch once
// connected, again a second after each match ends, and a second after a refusal (the
// player is between matches then).
class LoadSpectator : public std::enable_shared_from_this<LoadSpectator> {
  public:
    explicit LoadSpectator(std::string playerUserId) : playerUserId_(std::move(playerUserId)) {}

    void Start(ClientLoop& loop, const Endpoint& endpoint, const std::string& token);
    void Stop();
    // Drops the socket (after the client loop has stopped).
    void Release() { socket_.reset(); }
    void SetMeasuring(bool on) { measuring_ = on; }
    SpectatorCounters& Counters() { return counters_; }

  private:
    void OnEnvelope(const nlohmann::json& message);
    void WatchSoon();

    std::string playerUserId_;
    std::shared_ptr<GameSocket> socket_;
    SpectatorCounters counters_;
    std::atomic<bool> measuring_{false};
};

}  // namespace velmora::load
