#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/event.hpp"
#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"
#include "networking/client/realtime_socket.hpp"
#include "networking/services/match_card_check.hpp"
#include "protocol/chat_records.hpp"
#include "protocol/match_messages.hpp"
#include "protocol/match_snapshot.hpp"
#include "protocol/op_code.hpp"

namespace velmora::networking {

// The client's end of the realtime match protocol: sends the player's intentions through
// QuorviGameService, turns incoming match messages into typed events, and keeps the last
// full snapshot. It listens to the live socket only (rebinding on every SocketReady).
class MatchRealtimeService : public engine::Component {
  public:
    static constexpr std::int64_t RollCardOpcode = protocol::ToWire(protocol::OpCode::Draw);
    static constexpr std::int64_t MovePawnOpcode = protocol::ToWire(protocol::OpCode::Move);
    static constexpr std::int64_t ReadyOpcode = protocol::ToWire(protocol::OpCode::Ready);
    static constexpr std::int64_t ResyncOpcode = protocol::ToWire(protocol::OpCode::Resync);
    static constexpr std::int64_t SurrenderOpcode = protocol::ToWire(protocol::OpCode::Surrender);
    static constexpr std::int64_t ChatSendOpcode = protocol::ToWire(protocol::OpCode::ChatSend);
    static constexpr std::int64_t SnapshotOpcode = protocol::ToWire(protocol::OpCode::Snapshot);
    static constexpr std::int64_t CardResultOpcode = protocol::ToWire(protocol::OpCode::CardResult);
    static constexpr std::int64_t MoveAppliedOpcode =
        protocol::ToWire(protocol::OpCode::MoveApplied);
    static constexpr std::int64_t TurnChangedOpcode =
        protocol::ToWire(protocol::OpCode::TurnChanged);
    static constexpr std::int64_t MatchErrorOpcode = protocol::ToWire(protocol::OpCode::MatchError);
    static constexpr std::int64_t PlayerStatusOpcode =
        protocol::ToWire(protocol::OpCode::PlayerStatus);
    static constexpr std::int64_t MatchEndedOpcode = protocol::ToWire(protocol::OpCode::MatchEnded);
    static constexpr std::int64_t TimerOpcode = protocol::ToWire(protocol::OpCode::Timer);
    static constexpr std::int64_t ReconnectAcceptedOpcode =
        protocol::ToWire(protocol::OpCode::ReconnectAccepted);
    static constexpr std::int64_t ChatMessageOpcode =
        protocol::ToWire(protocol::OpCode::ChatMessage);
    static constexpr std::int64_t SpectatorsOpcode = protocol::ToWire(protocol::OpCode::Spectators);

    const protocol::MatchSnapshot* LastSnapshot() const {
        return lastSnapshot_ ? &*lastSnapshot_ : nullptr;
    }
    // The card check of the last match that ended, ready when MatchEnded is raised.
    const protocol::CardCheckResult* LastCardCheck() const { return cardCheck_.LastResult(); }

    engine::Task<> RollCardAsync();
    engine::Task<> MovePawnAsync(int pawnIndex);
    engine::Task<> RequestResyncAsync();
    engine::Task<> SurrenderAsync();
    engine::Task<> SendChatAsync(std::string kind, std::string value, bool teamOnly);

    void BindSocket(RealtimeSocket& socket);
    void UnbindSocket();

    engine::Event<const protocol::MatchSnapshot&> SnapshotReceived;
    engine::Event<const protocol::CardResultMessage&> CardResultReceived;
    engine::Event<const protocol::MoveAppliedMessage&> MoveApplied;
    engine::Event<const protocol::TurnChangedMessage&> TurnChanged;
    engine::Event<const protocol::MatchEndedMessage&> MatchEnded;
    engine::Event<const protocol::MatchErrorMessage&> MatchError;
    engine::Event<const protocol::PlayerStatusMessage&> PlayerStatusChanged;
    engine::Event<> ReconnectAccepted;
    engine::Event<const protocol::ChatMessage&> ChatMessageReceived;
    // How many watch the match, from a snapshot or a change (111); LastSnapshot follows it.
    engine::Event<int> SpectatorsChanged;

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Task<> SendAsync(std::int64_t opcode, std::string body);
    void OnReceivedMatchState(const protocol::MatchDataMessage& message);
    std::string LocalUserId() const;

    std::optional<protocol::MatchSnapshot> lastSnapshot_;
    MatchCardCheck cardCheck_;
    RealtimeSocket* boundSocket_ = nullptr;
    engine::EventSubscription<const protocol::MatchDataMessage&> matchStateSubscription_;
    engine::EventSubscription<RealtimeSocket&> socketReadySubscription_;
};

}  // namespace velmora::networking
