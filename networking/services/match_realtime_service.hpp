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
    static constexpr std::int64_t RollCardOpcode = ToWire(OpCode::Draw);
    static constexpr std::int64_t MovePawnOpcode = ToWire(OpCode::Move);
    static constexpr std::int64_t ReadyOpcode = ToWire(OpCode::Ready);
    static constexpr std::int64_t ResyncOpcode = ToWire(OpCode::Resync);
    static constexpr std::int64_t SurrenderOpcode = ToWire(OpCode::Surrender);
    static constexpr std::int64_t ChatSendOpcode = ToWire(OpCode::ChatSend);
    static constexpr std::int64_t SnapshotOpcode = ToWire(OpCode::Snapshot);
    static constexpr std::int64_t CardResultOpcode = ToWire(OpCode::CardResult);
    static constexpr std::int64_t MoveAppliedOpcode = ToWire(OpCode::MoveApplied);
    static constexpr std::int64_t TurnChangedOpcode = ToWire(OpCode::TurnChanged);
    static constexpr std::int64_t MatchErrorOpcode = ToWire(OpCode::MatchError);
    static constexpr std::int64_t PlayerStatusOpcode = ToWire(OpCode::PlayerStatus);
    static constexpr std::int64_t MatchEndedOpcode = ToWire(OpCode::MatchEnded);
    static constexpr std::int64_t TimerOpcode = ToWire(OpCode::Timer);
    static constexpr std::int64_t ReconnectAcceptedOpcode = ToWire(OpCode::ReconnectAccepted);
    static constexpr std::int64_t ChatMessageOpcode = ToWire(OpCode::ChatMessage);
    static constexpr std::int64_t SpectatorsOpcode = ToWire(OpCode::Spectators);

    // None once the client has left the match it shows.
    const MatchSnapshot* LastSnapshot() const;
    // The card check of the last match that ended, ready when MatchEnded is raised.
    const CardCheckResult* LastCardCheck() const { return cardCheck_.LastResult(); }

    engine::Task<> RollCardAsync();
    engine::Task<> MovePawnAsync(int pawnIndex);
    engine::Task<> RequestResyncAsync();
    engine::Task<> SurrenderAsync();
    engine::Task<> SendChatAsync(std::string kind, std::string value, bool teamOnly);

    // Binding the same socket again while its subscription is active does nothing, so repeated
    // calls do not double the events.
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
    // How many watch the match, from a snapshot or a change (111); LastSnapshot follows it.
    engine::Event<int> SpectatorsChanged;

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Task<> SendAsync(std::int64_t opcode, std::string body);
    void OnReceivedMatchState(const MatchDataMessage& message);
    std::string LocalUserId() const;

    std::optional<MatchSnapshot> lastSnapshot_;
    std::string lastSnapshotMatch_;  // the match of lastSnapshot_
    MatchCardCheck cardCheck_;
    // Not owned, and used only to recognise a socket that is already bound; it is never
    // dereferenced.
    RealtimeSocket* boundSocket_ = nullptr;
    engine::EventSubscription<const MatchDataMessage&> matchStateSubscription_;
    engine::EventSubscription<RealtimeSocket&> socketReadySubscription_;
};

}  // namespace velmora::networking
