/*
 * Plays matches over one realtime socket without a person, and counts what it sends, receives and
 * completes. Once connected, the bot queues for a match or runs a hook set in its place; after
 * that, incoming messages drive it: a matchmaker result makes it join, its own turn makes it draw,
 * a card makes it move a pawn, and the end of a match starts the cycle again. matchId_ is empty
 * between matches and color_ tells its own events from the opponent's. Move latency runs from just
 * before the move is queued until the server reports it applied.
 */
#include "tools/velmora-load/load_bot.hpp"

#include <nlohmann/json.hpp>

#include "protocol/chat_records.hpp"
#include "protocol/match_messages.hpp"
#include "protocol/match_snapshot.hpp"
#include "protocol/op_code.hpp"
#include "protocol/record_keys.hpp"
#include "protocol/socket_messages.hpp"

namespace velmora::load {

using networking::OpCode;
using nlohmann::json;

// lastChat_ starts at the present time, so the first chat line is due only after a full interval.
// The seed fixes the sequence of random numbers behind pawn choices and think times.
LoadBot::LoadBot(int pairId, int thinkMs, std::uint32_t seed, int chatSeconds)
    : pairId_(pairId),
      thinkMs_(thinkMs),
      chatSeconds_(chatSeconds),
      lastChat_(std::chrono::steady_clock::now()),
      random_(seed) {}

void LoadBot::Start(ClientLoop& loop, const Endpoint& endpoint, const std::string& token) {
    GameSocket::Handlers handlers;
    // The handlers hold the bot weakly because the bot owns the socket that owns them; a strong
    // pointer would keep both alive for good. The bot must already be held by a shared_ptr, or
    // shared_from_this throws.
    std::weak_ptr<LoadBot> weak = shared_from_this();
    handlers.Connected = [weak](bool ok, const std::string&) {
        auto self = weak.lock();
        if (!self) return;
        if (!ok) {
            ++self->counters_.Errors;
            return;
        }
        self->counters_.Connected = true;
        self->BetweenMatches();
    };
    handlers.Message = [weak](std::string_view text) {
        if (auto self = weak.lock()) self->OnMessage(text);
    };
    handlers.Closed = [weak](const std::string&) {
        if (auto self = weak.lock()) {
            self->counters_.Connected = false;
            ++self->counters_.Disconnects;
        }
    };
    socket_ = GameSocket::Create(loop, endpoint, token, std::move(handlers));
    socket_->Connect();
}

void LoadBot::Stop() {
    if (socket_) socket_->Close();
}

void LoadBot::Send(std::string text) {
    ++counters_.Sent;
    socket_->Send(std::move(text));
}

void LoadBot::MaybeChat() {
    if (chatSeconds_ <= 0 || matchId_.empty()) return;
    const auto now = std::chrono::steady_clock::now();
    // OnEnvelope calls this on turn changes alone, so the interval is a minimum. With chatSeconds_
    // at 30, a turn at 29 s stays silent, one at 33 s chats, and the next line is due from 63 s.
    if (now - lastChat_ < std::chrono::seconds(chatSeconds_)) return;
    lastChat_ = now;
    const networking::ChatSendRequest line{.kind = "text", .value = "good game, well played"};
    Send(json{{networking::envelope::kMatchDataSend,
               networking::MatchDataMessage{.matchId = matchId_,
                                            .opCode = ToWire(OpCode::ChatSend),
                                            .data = networking::ToBody(line)}}}
             .dump());
}

// The query demands the same mode and pair that the bot declares as its own properties, so two
// bots with pairId 7 both ask for "pair7" and meet each other, not a bot from another pair.
void LoadBot::Queue() {
    const std::string pair = "pair" + std::to_string(pairId_);
    Send(json{{networking::envelope::kMatchmakerAdd,
               {{"query", "+properties.mode:one_vs_one +properties.pair:" + pair},
                {"minCount", 2},
                {"maxCount", 2},
                {"stringProperties", {{"mode", "one_vs_one"}, {"queue", "casual"}, {"pair", pair}}},
                {"numericProperties", json::object()}}}}
             .dump());
}

void LoadBot::BetweenMatches() {
    if (betweenMatches_) return betweenMatches_();
    Queue();
}

void LoadBot::JoinMatch(const std::string& matchId) {
    Send(json{{networking::envelope::kMatchJoin, {{"matchId", matchId}}}}.dump());
}

void LoadBot::Act(std::string text, bool isMove) {
    auto self = shared_from_this();
    // Runs right before the frame is queued, which keeps the think time out of the measured
    // latency. Holding `self` keeps the bot alive until a delayed frame has gone. Sent is counted
    // here because this path does not use Send.
    auto beforeSend = [self, isMove] {
        ++self->counters_.Sent;
        if (isMove) {
            self->moveInFlight_ = true;
            self->moveSentAt_ = std::chrono::steady_clock::now();
        }
    };
    if (thinkMs_ <= 0) {
        beforeSend();
        socket_->Send(std::move(text));
        return;
    }
    // The bounds are in microseconds, from half to one and a half times thinkMs_: 1000 gives 0.5
    // to 1.5 s, averaging the set value.
    std::uniform_int_distribution<int> think(thinkMs_ * 500, thinkMs_ * 1500);
    socket_->SendLater(std::chrono::microseconds(think(random_)), std::move(text), beforeSend);
}

void LoadBot::OnMessage(std::string_view text) {
    ++counters_.Received;
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // and so counts as an error.
    const json message = json::parse(text, nullptr, false);
    if (!message.is_object()) return void(++counters_.Errors);
    try {
        OnEnvelope(message);
    } catch (const networking::RecordFormatError&) {
        ++counters_.Errors;
    }
}

void LoadBot::OnEnvelope(const json& message) {
    namespace envelope = networking::envelope;
    if (const auto matched = message.find(envelope::kMatchmakerMatched); matched != message.end()) {
        const auto token = matched->get<networking::MatchmakerMatched>().token;
        Send(json{{envelope::kMatchJoin,
                   {{networking::FieldKey<&networking::MatchmakerMatched::token>, token}}}}
                 .dump());
        return;
    }
    if (const auto joined = message.find(envelope::kMatch); joined != message.end()) {
        const auto match = joined->get<networking::JoinedMatch>();
        matchId_ = match.matchId;
        color_ = match.self.color;
        movesInMatch_ = 0;
        // The bots contribute no card seed; saying so spares the match its wait for seeds.
        if (!match.started) {
            Send(json{{envelope::kMatchSeed,
                       networking::ToJson(networking::MatchSeedRequest{.matchId = matchId_})}}
                     .dump());
        }
        return;
    }
    // Inside a match the error is only counted and play goes on. Without a hook the bot does not
    // queue again here either.
    if (message.contains(envelope::kError)) {
        ++counters_.Errors;
        // Outside a match the error answers a join: the bot is between matches again.
        if (matchId_.empty() && betweenMatches_) betweenMatches_();
        return;
    }
    const auto data = message.find(envelope::kMatchData);
    if (data == message.end()) return;
    const auto received = data->get<networking::MatchDataMessage>();
    const auto send = [&](OpCode op, std::string body) {
        return json{{envelope::kMatchDataSend,
                     networking::MatchDataMessage{
                         .matchId = matchId_, .opCode = ToWire(op), .data = std::move(body)}}}
            .dump();
    };
    switch (static_cast<OpCode>(received.opCode)) {
        case OpCode::Snapshot: {
            const auto snapshot = networking::ParseBody<networking::MatchSnapshot>(received.data);
            // Only a running match still at turn 0 counts as started, so snapshots received later
            // in the match do not add to the number.
            if (snapshot.started && !snapshot.gameOver && snapshot.turnNumber == 0) {
                ++counters_.MatchesStarted;
            }
            break;
        }
        case OpCode::TurnChanged:
            MaybeChat();
            if (networking::ParseBody<networking::TurnChangedMessage>(received.data).color ==
                color_) {
                // Only the bot with color 0 gives up, so the two never surrender together. With
                // surrenderAfter_ at 5 it does so on its first turn after five of its moves were
                // applied; 0 turns this off.
                if (surrenderAfter_ > 0 && color_ == 0 && movesInMatch_ >= surrenderAfter_) {
                    Act(send(OpCode::Surrender, std::string(networking::kEmptyBody)), false);
                } else {
                    Act(send(OpCode::Draw, std::string(networking::kEmptyBody)), false);
                }
            }
            break;
        case OpCode::CardResult: {
            const auto card = networking::ParseBody<networking::CardResultMessage>(received.data);
            // Without a legal pawn the bot sends nothing and waits for the next message. The check
            // also protects size() - 1 below from wrapping around.
            if (card.color == color_ && !card.legalPawns.empty()) {
                std::uniform_int_distribution<std::size_t> pick(0, card.legalPawns.size() - 1);
                const networking::PawnMoveRequest move{.pawnIndex = card.legalPawns[pick(random_)]};
                Act(send(OpCode::Move, networking::ToBody(move)), true);
            }
            break;
        }
        case OpCode::MoveApplied:
            if (networking::ParseBody<networking::MoveAppliedMessage>(received.data).color ==
                    color_ &&
                moveInFlight_) {
                // Clearing the flag lets each sent move count once; a move of this color applied
                // while none is in flight is ignored. Moves count at any time, latencies only
                // while measuring_ is set.
                moveInFlight_ = false;
                ++movesInMatch_;
                ++counters_.Moves;
                if (measuring_) {
                    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now() - moveSentAt_);
                    latencies_.push_back(static_cast<std::uint32_t>(micros.count()));
                }
            }
            break;
        case OpCode::MatchError:
            ++counters_.Errors;
            break;
        case OpCode::MatchEnded:
            ++counters_.MatchesEnded;
            // Cleared before the next step, so that an error answering the next join is recognised
            // as coming from outside a match.
            matchId_.clear();
            BetweenMatches();
            break;
        default:
            break;
    }
}

}  // namespace velmora::load
