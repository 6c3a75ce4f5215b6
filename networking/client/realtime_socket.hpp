#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/event.hpp"
#include "engine/tasks/completion.hpp"
#include "engine/tasks/task.hpp"
#include "networking/client/game_server_settings.hpp"
#include "networking/client/session.hpp"
#include "protocol/socket_messages.hpp"

namespace velmora::networking {

class WebSocketConnection;

// The realtime socket of one session: requests with their answers (matched by `cid`),
// match messages, matchmaker results and notifications. Used on the main loop only; every
// event is raised there, in the order the server sent its messages. A socket connects
// once; a lost connection needs a new socket.
class RealtimeSocket {
  public:
    using StringProperties = std::map<std::string, std::string>;
    using NumericProperties = std::map<std::string, double>;

    explicit RealtimeSocket(GameServerSettings settings);
    ~RealtimeSocket();
    RealtimeSocket(const RealtimeSocket&) = delete;
    RealtimeSocket& operator=(const RealtimeSocket&) = delete;

    // `appearOnline` and `langTag` are accepted for the callers' sake; the protocol has no
    // presence status or language on the socket.
    engine::Task<> ConnectAsync(const Session& session, bool appearOnline = true,
                                int connectTimeoutSeconds = 30, std::string langTag = "en");
    bool IsConnected() const { return connected_; }
    // Ends when the connection has closed and `Closed` has been raised.
    engine::Task<> CloseAsync();
    // Starts the close without waiting for it.
    void BeginClose();

    engine::Task<MatchmakerTicket> AddMatchmakerAsync(std::string query, int minCount, int maxCount,
                                                      StringProperties stringProperties,
                                                      NumericProperties numericProperties);
    engine::Task<> RemoveMatchmakerAsync(std::string ticket);
    // A join of a match that has not started also sends this device's client seed, once
    // the join answer has shown the card commitment (docs/protocol.md, section 5.8).
    engine::Task<JoinedMatch> JoinMatchAsync(std::string matchId);
    engine::Task<JoinedMatch> JoinMatchAsync(MatchmakerMatched matched);
    engine::Task<> LeaveMatchAsync(std::string matchId);
    // Watches the running match of the friend `userId`, read-only (docs/protocol.md,
    // section 5.9); match_leave of its id stops watching.
    engine::Task<WatchedMatch> WatchMatchAsync(std::string userId);
    // Ends when the message was written; the match answers with match messages.
    engine::Task<> SendMatchStateAsync(std::string matchId, std::int64_t opCode, std::string data);
    // Ends when the server's pong has come back.
    engine::Task<> PingAsync();
    // Frames received from the server so far: any of them shows that it is still there.
    std::uint64_t FramesReceived() const { return framesReceived_; }

    // The reason the connection ended.
    engine::Event<const std::string&> Closed;
    // A server error that answers no request, or a failure in an event handler.
    engine::Event<const std::string&> ReceivedError;
    engine::Event<const MatchmakerMatched&> ReceivedMatchmakerMatched;
    engine::Event<const MatchmakerStatus&> ReceivedMatchmakerStatus;
    engine::Event<const MatchDataMessage&> ReceivedMatchState;
    engine::Event<const Notification&> ReceivedNotification;

  private:
    struct Pending {
        engine::Completer<nlohmann::json> completer;
        std::string answerKind;
    };

    engine::Task<> FinishConnectAsync(engine::Completion<void> connected);
    engine::Task<nlohmann::json> RequestAsync(std::string kind, nlohmann::json body,
                                              std::string answerKind);
    engine::Task<> WriteAsync(std::string text);
    engine::Task<JoinedMatch> JoinAndSeedAsync(engine::Task<nlohmann::json> answer);
    engine::Task<> SendSeedAsync(std::string matchId, std::string commitment);
    void OnText(const std::string& text);
    void OnEnvelope(std::string_view text);
    void OnAnswer(const std::string& cid, const std::string& kind, const nlohmann::json& body);
    void OnPush(const std::string& kind, const nlohmann::json& body);
    void OnConnectionClosed(const std::string& reason);
    void FailPending(const std::string& cid, const std::string& message);
    template <class Handler>
    void Deliver(Handler&& handler);

    GameServerSettings settings_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::unique_ptr<WebSocketConnection> connection_;
    std::unordered_map<std::string, Pending> pending_;
    std::vector<engine::Completer<void>> closeWaiters_;
    std::uint64_t lastCid_ = 0;
    std::uint64_t framesReceived_ = 0;
    bool connected_ = false;
};

}  // namespace velmora::networking
