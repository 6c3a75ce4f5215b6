// The watch over a socket's server: a stalled server (stopped, or behind a network that
// holds the packets) keeps the connection open for a long time before the transport gives up
// on it; meanwhile the match would show a running turn and nothing else.
#include "engine/engine.hpp"
#include "engine/tasks/awaitables.hpp"
#include "networking/services/quorvi_game_service.hpp"

namespace velmora::networking {

namespace {
// How often the watch looks: well under the heartbeat, so that its seconds stay close.
constexpr double kLookSeconds = 0.5;
}  // namespace

engine::Task<> QuorviGameService::WatchConnectionAsync(std::shared_ptr<RealtimeSocket> socket) {
    const engine::Time& time = GetEngine().GetTime();
    std::uint64_t frames = socket->FramesReceived();
    double heardAt = time.RealTime();
    double pingedAt = -1;  // the unanswered ping's moment, or -1
    for (;;) {
        co_await engine::WaitRealSeconds(kLookSeconds);
        if (socket != socket_ || !socket->IsConnected()) co_return;
        const double now = time.RealTime();
        if (socket->FramesReceived() != frames || !currentMatch_) {
            frames = socket->FramesReceived();
            heardAt = now;
            pingedAt = -1;
            SetConnectionSlow(false);
            continue;
        }
        if (pingedAt < 0 && now - heardAt >= HeartbeatSeconds) {
            pingedAt = now;
            StartTask(PingQuietlyAsync(socket));
        }
        if (pingedAt >= 0 && now - pingedAt >= SlowAfterSeconds) SetConnectionSlow(true);
    }
}

// The pong only matters as a frame heard; a ping that fails says nothing the watch does not.
engine::Task<> QuorviGameService::PingQuietlyAsync(std::shared_ptr<RealtimeSocket> socket) {
    try {
        co_await socket->PingAsync();
    } catch (const std::exception&) {
    }
}

void QuorviGameService::SetConnectionSlow(bool slow) {
    if (connectionSlow_ == slow) return;
    connectionSlow_ = slow;
    ConnectionSlowChanged.Raise(slow);
}

}  // namespace velmora::networking
