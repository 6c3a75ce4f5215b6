/*
 * Passes match messages both ways between the game service's socket and the rest of the client.
 * Start subscribes to SocketReady and binds a socket that is there already; a new bind replaces
 * the earlier subscription, so messages come from one socket at a time. An incoming message is
 * dropped if its match was left; otherwise its op code picks the record to parse and the event to
 * raise, and the card check is fed before the listeners. The send methods build a body and share
 * SendAsync, which throws without a game service.
 */
#include "networking/services/match_realtime_service.hpp"

#include "networking/services/quorvi_game_service.hpp"

namespace velmora::networking {

namespace {

// The body read as its record for the card check, which also reads the messages nobody
// listens to: an unreadable body fails as before when someone listens, and otherwise
// reaches the check as an empty record (which it cannot verify).
template <class Record>
Record ReadForCheck(const engine::Event<const Record&>& event, const std::string& body) {
    try {
        return ParseBody<Record>(body);
    } catch (const RecordFormatError&) {
        // With no listeners, an unreadable card or match end becomes a default record instead of
        // an exception, so the steps after it still run: at a match end the snapshot is dropped
        // and the current match cleared all the same.
        if (event.Count() > 0) throw;
        return Record{};
    }
}

// Raises `event` with the body read as its record, only when someone listens.
template <class Record>
void RaiseParsed(engine::Event<const Record&>& event, const std::string& body) {
    // Without listeners the body is not parsed at all, so a malformed one then raises no error.
    if (event.Count() == 0) return;
    event.Raise(ParseBody<Record>(body));
}

}  // namespace

void MatchRealtimeService::Start() {
    QuorviGameService* quorvi = QuorviGameService::Instance();
    // The game service must exist by now: without it nothing is subscribed here, and messages
    // arrive only if BindSocket is called from outside.
    if (!quorvi) return;
    socketReadySubscription_ = engine::EventSubscription<RealtimeSocket&>(
        quorvi->SocketReady, [this](RealtimeSocket& socket) { BindSocket(socket); });
    // A SocketReady raised before the subscription was not heard, so the present socket is bound
    // directly. If it is still connecting, its later SocketReady finds it bound and changes
    // nothing.
    if (RealtimeSocket* socket = quorvi->Socket()) BindSocket(*socket);
}

void MatchRealtimeService::OnDestroy() {
    // Both callbacks capture this, so neither subscription may stay active once the component is
    // gone.
    socketReadySubscription_.Reset();
    UnbindSocket();
}

void MatchRealtimeService::BindSocket(RealtimeSocket& socket) {
    // The address alone could be that of a new socket where a discarded one was.
    if (&socket == boundSocket_ && matchStateSubscription_.Active()) return;
    UnbindSocket();
    boundSocket_ = &socket;
    matchStateSubscription_ = engine::EventSubscription<const MatchDataMessage&>(
        socket.ReceivedMatchState,
        [this](const MatchDataMessage& message) { OnReceivedMatchState(message); });
}

void MatchRealtimeService::UnbindSocket() {
    matchStateSubscription_.Reset();
    boundSocket_ = nullptr;
}

const MatchSnapshot* MatchRealtimeService::LastSnapshot() const {
    if (!lastSnapshot_) return nullptr;
    const QuorviGameService* quorvi = QuorviGameService::Instance();
    // Leaving a match does not erase its snapshot; it is hidden here while its match is the one
    // last left.
    return quorvi && quorvi->HasLeft(lastSnapshotMatch_) ? nullptr : &*lastSnapshot_;
}

void MatchRealtimeService::OnReceivedMatchState(const MatchDataMessage& message) {
    // Frames of a left match stop here, before they reach the card check, where their different id
    // would throw away the verifier of the match now being played.
    if (const QuorviGameService* quorvi = QuorviGameService::Instance();
        quorvi && quorvi->HasLeft(message.matchId)) {
        return;
    }
    const std::string body = message.data.empty() ? std::string(kEmptyBody) : message.data;
    switch (message.opCode) {
        case SnapshotOpcode:
            // Parsed even when nobody listens, since LastSnapshot and the card check need it. A
            // body that cannot be read throws before the assignment, so the previous snapshot and
            // its match id stay as they were.
            lastSnapshot_ = ParseBody<MatchSnapshot>(body);
            lastSnapshotMatch_ = message.matchId;
            cardCheck_.OnSnapshot(message.matchId, LocalUserId(), *lastSnapshot_);
            SnapshotReceived.Raise(*lastSnapshot_);
            SpectatorsChanged.Raise(lastSnapshot_->spectators);
            break;
        case CardResultOpcode: {
            const auto card = ReadForCheck(CardResultReceived, body);
            cardCheck_.OnCard(message.matchId, card);
            CardResultReceived.Raise(card);
            break;
        }
        case MoveAppliedOpcode:
            RaiseParsed(MoveApplied, body);
            break;
        case TurnChangedOpcode:
            RaiseParsed(TurnChanged, body);
            break;
        case MatchErrorOpcode:
            RaiseParsed(MatchError, body);
            break;
        case PlayerStatusOpcode:
            RaiseParsed(PlayerStatusChanged, body);
            break;
        case ChatMessageOpcode:
            RaiseParsed(ChatMessageReceived, body);
            break;
        case MatchEndedOpcode: {
            // The verdict is ready before MatchEnded, so that its handlers can show it.
            const auto ended = ReadForCheck(MatchEnded, body);
            if (ended.reason == MatchEndedMessage::SurrenderedReason) {
                cardCheck_.OnLeft(message.matchId);
            } else {
                cardCheck_.OnEnded(message.matchId, ended);
            }
            MatchEnded.Raise(ended);
            // Dropped only after MatchEnded was raised, so that its handlers can still read the
            // final snapshot and the current match.
            lastSnapshot_.reset();
            if (QuorviGameService* quorvi = QuorviGameService::Instance())
                quorvi->ClearCurrentMatch();
            break;
        }
        case SpectatorsOpcode: {
            const int count = ParseBody<SpectatorsMessage>(body).spectators;
            // The kept snapshot is updated before the event, so a handler that reads LastSnapshot
            // sees the same number: with 2 in the snapshot and a message of 3, both say 3.
            if (lastSnapshot_) lastSnapshot_->spectators = count;
            SpectatorsChanged.Raise(count);
            break;
        }
        case ReconnectAcceptedOpcode:
            cardCheck_.OnRejoin(message.matchId);
            ReconnectAccepted.Raise();
            break;
        default:
            break;  // 108 (timer) and op codes outside the protocol
    }
}

std::string MatchRealtimeService::LocalUserId() const {
    const QuorviGameService* quorvi = QuorviGameService::Instance();
    const Session* session = quorvi ? quorvi->Session() : nullptr;
    // Empty without a service or session; the card check then gets an empty user id for the local
    // seat.
    return session ? session->UserId() : std::string();
}

// The body is taken by value, so the coroutine owns it while the send is suspended.
engine::Task<> MatchRealtimeService::SendAsync(std::int64_t opcode, std::string body) {
    QuorviGameService* quorvi = QuorviGameService::Instance();
    if (!quorvi) throw std::logic_error("Quorvi session is not ready.");
    co_await quorvi->SendMatchStateAsync(opcode, std::move(body));
}

engine::Task<> MatchRealtimeService::RollCardAsync() {
    return SendAsync(RollCardOpcode, std::string(kEmptyBody));
}

engine::Task<> MatchRealtimeService::MovePawnAsync(int pawnIndex) {
    return SendAsync(MovePawnOpcode, ToBody(PawnMoveRequest{.pawnIndex = pawnIndex}));
}

engine::Task<> MatchRealtimeService::RequestResyncAsync() {
    return SendAsync(ResyncOpcode, std::string(kEmptyBody));
}

engine::Task<> MatchRealtimeService::SurrenderAsync() {
    return SendAsync(SurrenderOpcode, std::string(kEmptyBody));
}

engine::Task<> MatchRealtimeService::SendChatAsync(std::string kind, std::string value,
                                                   bool teamOnly) {
    ChatSendRequest request{
        .kind = std::move(kind), .value = std::move(value), .teamOnly = teamOnly};
    // The request is turned into text before this returns, so the task holds no reference to the
    // local record.
    return SendAsync(ChatSendOpcode, ToBody(request));
}

}  // namespace velmora::networking
