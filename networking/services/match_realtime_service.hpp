#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/event.hpp"
#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"
#include "networking/client/realtime_socket.hpp"
#include "networking/records/chat_records.hpp"
#include "networking/records/match_messages.hpp"
#include "networking/records/match_snapshot.hpp"

namespace velmora::networking {

// The client's end of the realtime match protocol: sends the player's intentions through
// QuorviGameService, turns incoming match messages into typed events, and keeps the last
// full snapshot. It listens to the live socket only (rebinding on every SocketReady).
class MatchRealtimeService : public engine::Component {
  public:
    static constexpr std::int64_t RollCardOpcode = 1;
    static constexpr std::int64_t MovePawnOpcode = 2;
    static constexpr std::int64_t ReadyOpcode = 3;
    static constexpr std::int64_t ResyncOpcode = 4;
    static constexpr std::int64_t SurrenderOpcode = 5;
    static constexpr std::int64_t ChatSendOpcode = 6;
    static constexpr std::int64_t SnapshotOpcode = 101;
    static constexpr std::int64_t CardResultOpcode = 102;
    static constexpr std::int64_t MoveAppliedOpcode = 103;
    static constexpr std::int64_t TurnChangedOpcode = 104;
    static constexpr std::int64_t MatchErrorOpcode = 105;
    static constexpr std::int64_t PlayerStatusOpcode = 106;
    static constexpr std::int64_t MatchEndedOpcode = 107;
    static constexpr std::int64_t TimerOpcode = 108;
    static constexpr std::int64_t ReconnectAcceptedOpcode = 109;
    static constexpr std::int64_t ChatMessageOpcode = 110;

    const MatchSnapshot* LastSnapshot() const { return lastSnapshot_ ? &*lastSnapshot_ : nullptr; }

    engine::Task<> RollCardAsync();
    engine::Task<> MovePawnAsync(int pawnIndex);
    engine::Task<> RequestResyncAsync();
    engine::Task<> SurrenderAsync();
    engine::Task<> SendChatAsync(std::string kind, std::string value, bool teamOnly);

    void BindSocket(RealtimeSocket& socket);
    void UnbindSocket();

    engine::Event<const MatchSnapshot&> SnapshotReceived;
    engine::Event<const CardResultMessage&> CardResultReceived;
    engine::Event<const MoveAppliedMessage&> MoveApplied;
    engine::Event<const TurnChangedMessage&> TurnChanged;
    engine::Event<const MatchEndedMessage&> MatchEnded;
    engine::Event<const MatchErrorMessage&> MatchError;
    engine::Event<const PlayerStatusMessage&> PlayerStatusChanged;
    engine::Event<> ReconnectAccepted;
    engine::Event<const ChatMessage&> ChatMessageReceived;

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Task<> SendAsync(std::int64_t opcode, std::string body);
    void OnReceivedMatchState(const MatchState& message);

    std::optional<MatchSnapshot> lastSnapshot_;
    RealtimeSocket* boundSocket_ = nullptr;
    engine::EventSubscription<const MatchState&> matchStateSubscription_;
    engine::EventSubscription<RealtimeSocket&> socketReadySubscription_;
};

}  // namespace velmora::networking
