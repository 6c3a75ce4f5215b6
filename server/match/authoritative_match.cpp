/*
 * Runs one match on the server: seats, turns, cards, moves, chat, surrender and the end. Join,
 * GiveSeed and Welcome fill the seats until StartWhenReady starts the play; after that
 * HandleMessage brings the players' requests and Tick drives clocks, bots and absences, and both
 * end in DrawCard, MovePawn or Finish. The rules work on state_, while seats_ holds what belongs
 * to the connection; the two are linked by colour. Every outward effect goes through events_, with
 * a change persisted before it is broadcast. Serialize, StoreChange and Restore carry the match
 * across a restart.
 */
#include "server/match/authoritative_match.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "base/text_trim.hpp"
#include "protocol/chat_records.hpp"
#include "protocol/match_snapshot.hpp"
#include "protocol/record_keys.hpp"
#include "protocol/record_text.hpp"
#include "server/common/json_text.hpp"
#include "server/common/request_records.hpp"
#include "server/social/chat_rules.hpp"
#include "server/social/profile_rules.hpp"

namespace velmora::server {
namespace {

using core::PlayerColor;
using networking::RecordText;
using networking::ToBody;
using nlohmann::json;

constexpr int kVersion = 1;
// The stored card log spends one letter per card, 'A' + colour × 6 + value - 1, so that a
// match's stored row stays small.
constexpr char kCardLogFirst = 'A';
using networking::KeyOf;
constexpr std::string_view kPawnIndexKey = KeyOf(&networking::PawnMoveRequest::pawnIndex);
constexpr std::string_view kChatValueKey = KeyOf(&networking::ChatSendRequest::value);

// One place at the board as a mode defines it, before anybody sits there.
struct SeatLayout {
    PlayerColor Color;
    int Team;
};

// The list order is the order in which seats are given out, not the turn order. In "teams_2v2" the
// first two assignments, Red and Yellow, form team 0 and the next two team 1, so whoever builds
// the assignments must put partners side by side.
std::vector<SeatLayout> LayoutFor(const std::string& mode) {
    using enum PlayerColor;
    if (mode == "one_vs_one") return {{Red, 0}, {Yellow, 1}};
    if (mode == "four_player") return {{Red, 0}, {Green, 1}, {Yellow, 2}, {Blue, 3}};
    if (mode == "teams_2v2") return {{Red, 0}, {Yellow, 0}, {Green, 1}, {Blue, 1}};
    throw std::invalid_argument("unknown match mode " + mode);
}

// The fallback stands for "one_vs_one" alone, because the constructor calls LayoutFor first and
// that throws for a name it does not know. A new mode has to be added to both functions.
core::MatchMode CoreMode(const std::string& mode) {
    if (mode == "four_player") return core::MatchMode::FourPlayer;
    if (mode == "teams_2v2") return core::MatchMode::Teams2v2;
    return core::MatchMode::OneVsOne;
}

// The mask clears the sign bit, so the hash becomes a seed from 0 to 0x7FFFFFFF.
int SeedFrom(const std::string& id) {
    return static_cast<int>(std::hash<std::string>{}(id)&0x7FFFFFFF);
}

}  // namespace

// Seats without an assignment stay open, with an empty UserId, and assignments beyond the layout
// are ignored. The initializers read the member id_, since the parameter id has been moved from;
// id_ and cardSeed_ must therefore stay declared ahead of the members computed from them.
AuthoritativeMatch::AuthoritativeMatch(std::string id, std::string mode, bool ranked,
                                       MatchSettings settings, std::vector<SeatAssignment> seats,
                                       MatchEvents& events, CardDraw draw)
    : id_(std::move(id)),
      mode_(std::move(mode)),
      ranked_(ranked),
      settings_(settings),
      events_(events),
      draw_(std::move(draw)),
      bot_(SeedFrom(id_)),
      cardSeed_(networking::CardSequence::NewSeed()),
      cardCommitment_(networking::CardSequence::Commitment(cardSeed_, id_)) {
    rules_.TurnSeconds = settings_.TurnSeconds;
    rules_.ReconnectGraceSeconds = settings_.ReconnectGraceSeconds;
    const auto layout = LayoutFor(mode_);
    std::vector<core::PlayerState> players;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        Seat seat;
        seat.Color = layout[i].Color;
        seat.Team = layout[i].Team;
        if (i < seats.size()) {
            seat.UserId = seats[i].UserId;
            seat.Username = seats[i].Username;
            seat.DisplayName = seats[i].DisplayName;
            seat.ServerBot = seats[i].ServerBot;
            // A server bot counts as joined and connected from the beginning, so StartWhenReady
            // does not wait for it. A person's seat is reserved here at most, and becomes joined
            // only through Join.
            seat.BotControlled = seat.ServerBot;
            seat.Joined = seat.Connected = seat.ServerBot;
        }
        core::PlayerState player;
        player.UserId = seat.UserId;
        player.Color = seat.Color;
        player.Team = seat.Team;
        players.push_back(player);
        seats_.push_back(std::move(seat));
    }
    // The players are put in colour order while seats_ keeps the layout order, so the same index
    // can mean different colours in the two lists. Go from a seat to its player with
    // GetPlayer(seat.Color), not by position.
    std::sort(players.begin(), players.end(),
              [](const auto& a, const auto& b) { return a.Color < b.Color; });
    state_ = core::TurnFlow::CreateMatch(id_, CoreMode(mode_), std::move(players), rules_);
}

// Builds a new match through the constructor and then overwrites what the stored row holds. People
// come back as disconnected and have to join again. Missing required keys make at() throw, so a
// broken row gives no half-filled match.
std::unique_ptr<AuthoritativeMatch> AuthoritativeMatch::Restore(std::string_view stored,
                                                                MatchSettings settings,
                                                                MatchEvents& events,
                                                                CardDraw draw) {
    const json data = json::parse(stored);
    // The stored value replaces the one in the settings passed in, so a match keeps its way of
    // filling seats even if the current settings differ.
    settings.ReservedSeats = data.at("reserved").get<bool>();
    std::vector<SeatAssignment> assignments;
    for (const json& seat : data.at("seats")) {
        assignments.push_back(SeatAssignment{seat.at("userId"), seat.at("username"),
                                             seat.at("serverBot").get<bool>(),
                                             seat.value("displayName", std::string())});
    }
    auto match = std::make_unique<AuthoritativeMatch>(
        data.at("id").get<std::string>(), data.at("mode").get<std::string>(),
        data.at("ranked").get<bool>(), settings, std::move(assignments), events, std::move(draw));
    match->started_ = data.at("started").get<bool>();
    match->tick_ = data.at("tick").get<std::int64_t>();
    match->moveCount_ = data.at("moves").get<int>();
    match->chatSeq_ = data.at("chatSeq").get<int>();
    match->journalWrites_ = data.value("journal", 0);
    // A match stored before cards were committed keeps the fresh seed and starts at card 1.
    if (const auto seed = data.find("cardSeed"); seed != data.end()) {
        match->cardSeed_ = networking::CardSequence::FromHex(seed->get<std::string>());
        // A seed of another length would produce other cards than the ones already played, so the
        // restore stops here.
        if (match->cardSeed_.size() != networking::CardSequence::SeedBytes) {
            throw std::invalid_argument("stored card seed is not 32 bytes");
        }
        // The constructor made its commitment from a fresh seed; it has to be computed again from
        // the stored one, as the row does not hold it.
        match->cardCommitment_ = networking::CardSequence::Commitment(match->cardSeed_, match->id_);
        match->cardLog_ = data.at("cards").get<std::string>();
        // The log has one letter per card, so its length is the number of cards drawn: after 17
        // letters the next draw is card 18.
        match->cardsDrawn_ = static_cast<int>(match->cardLog_.size());
    }
    auto& state = match->state_;
    state.TurnColor = core::ColorFromInt(data.at("turnColor").get<int>());
    state.TurnNumber = data.at("turnNumber").get<int>();
    state.ConsecutiveSixes = data.at("sixes").get<int>();
    const json& seats = data.at("seats");
    for (std::size_t i = 0; i < match->seats_.size() && i < seats.size(); ++i) {
        Seat& seat = match->seats_[i];
        seat.Joined = seats[i].at("joined").get<bool>();
        seat.ClientSeed = seats[i].value("clientSeed", std::string());
        seat.SeedGiven = !seat.ClientSeed.empty();
        // The time of the disconnect is not stored. Counting from the restored tick gives each
        // person the whole reconnect grace again before a bot takes over.
        seat.DisconnectedAt = match->tick_;
        core::PlayerState* player = state.GetPlayer(seat.Color);
        player->Connected = seat.ServerBot;
        player->Surrendered = seats[i].at("surrendered").get<bool>();
        // A row without these keys reads as a seat that has not surrendered (-1) and has not been
        // released.
        seat.SurrenderedAfterCard = seats[i].value("surrenderedAfterCard", -1);
        seat.Released = seats[i].value("released", false);
        player->Captures = seats[i].at("captures").get<int>();
        player->FinishedPawns = seats[i].at("finished").get<int>();
    }
    for (const json& pawn : data.at("pawns")) {
        if (core::PawnState* target =
                state.GetPawn(core::ColorFromInt(pawn.at(0).get<int>()), pawn.at(1).get<int>())) {
            target->Progress = pawn.at(2).get<int>();
        }
    }
    // A pending card of 0 stands for none. The legal moves are not stored but worked out again,
    // which needs the pawns, so this must come after the loop above. If no move is left the card
    // is dropped, so that the turn is not stuck on it.
    const int pending = data.at("pendingCard").get<int>();
    if (pending > 0) {
        state.HasPendingCard = true;
        state.PendingCard = pending;
        match->legalMoves_ =
            core::LudoRules::GetLegalMoves(state, match->rules_, state.TurnColor, pending);
        if (match->legalMoves_.empty()) core::TurnFlow::ClearPendingCard(state);
    }
    // The time left is not stored either; the player whose turn it is gets a whole turn.
    match->turnTicksRemaining_ = match->rules_.TurnSeconds * kTicksPerSecond;
    // The sequence depends on the stored card seed and on the client seeds of the seats, so it is
    // built last. A match that has not started builds it in Start, once the seeds are final.
    if (match->started_) match->FixCardSequence();
    return match;
}

// Writes the whole row that Restore reads, so a key added or renamed here needs the same change
// there. Connections, legal moves and the time left in the turn are left out on purpose of size
// and meaning: Restore sets them anew.
std::string AuthoritativeMatch::Serialize() const {
    std::string seats = "[";
    for (const Seat& seat : seats_) {
        const core::PlayerState* player = state_.GetPlayer(seat.Color);
        if (seats.size() > 1) seats += ',';
        seats += JsonText()
                     .Field("userId", seat.UserId)
                     .Field("username", seat.Username)
                     .Field("displayName", seat.DisplayName)
                     .Field("serverBot", seat.ServerBot)
                     .Field("joined", seat.Joined)
                     .Field("surrendered", player->Surrendered)
                     .Field("surrenderedAfterCard", seat.SurrenderedAfterCard)
                     .Field("released", seat.Released)
                     .Field("captures", player->Captures)
                     .Field("finished", player->FinishedPawns)
                     .Field("clientSeed", seat.ClientSeed)
                     .Done();
    }
    seats += ']';
    // Written for every change a group commit stores: appended in place, no temporaries.
    std::string pawns = "[";
    // An entry such as "[2,1,35]," takes 9 characters, so 12 for each pawn and 2 for the brackets
    // spare the string from growing in the loop.
    pawns.reserve(state_.Pawns.size() * 12 + 2);
    for (const core::PawnState& pawn : state_.Pawns) {
        if (pawns.size() > 1) pawns += ',';
        fmt::format_to(std::back_inserter(pawns), "[{},{},{}]", core::ToInt(pawn.Color), pawn.Index,
                       pawn.Progress);
    }
    pawns += ']';
    return JsonText()
        .Field("id", id_)
        .Field("mode", mode_)
        .Field("reserved", settings_.ReservedSeats)
        .Field("ranked", ranked_)
        .Field("started", started_)
        .Field("tick", tick_)
        .Field("moves", moveCount_)
        .Field("chatSeq", chatSeq_)
        .Field("journal", journalWrites_)
        .Field("turnColor", core::ToInt(state_.TurnColor))
        .Field("turnNumber", state_.TurnNumber)
        .Field("sixes", state_.ConsecutiveSixes)
        .Field("pendingCard", state_.HasPendingCard ? state_.PendingCard : 0)
        .Field("cardSeed", networking::CardSequence::ToHex(cardSeed_))
        .Field("cards", cardLog_)
        .Raw("seats", seats)
        .Raw("pawns", pawns)
        .Done();
}

// Everything of the seats that a journal entry does not hold.
void AuthoritativeMatch::SeatsKey(std::string& key) const {
    // Fills the caller's string in place, so that its buffer can be used again. The line breaks
    // keep neighbouring texts apart: without them "ab" and "c" would give the same key as "a" and
    // "bc", and a change could go unnoticed.
    key.clear();
    for (const Seat& seat : seats_) {
        const core::PlayerState* player = state_.GetPlayer(seat.Color);
        key += seat.UserId;
        key += '\n';
        key += seat.Username;
        key += '\n';
        key += seat.DisplayName;
        key += '\n';
        key += seat.ClientSeed;
        fmt::format_to(std::back_inserter(key), "\n{}{}{}{}\n", seat.ServerBot, seat.Joined,
                       player->Surrendered, seat.SurrenderedAfterCard);
    }
}

// Answers true when out is the whole row and false when it is an entry with the changes since the
// previous call. Each call moves the journaled values on as if out had been stored, so the caller
// must keep the results in order and drop none; after a lost one it has to ask for a full row.
bool AuthoritativeMatch::StoreChange(std::string& out, bool full) {
    // Raised before either form is written, so the row's "journal" and the entry's "n" share one
    // count, which Restore picks up again.
    ++journalWrites_;
    SeatsKey(seatsKey_);
    // An entry cannot express a start or a change in SeatsKey, so these need the whole row. The
    // card test keeps the substr below in range, and the pawn test covers a call made before
    // journaledPawns_ was filled.
    if (full || started_ != journaledStarted_ || seatsKey_ != journaledSeats_ ||
        journaledCards_ > cardLog_.size() || journaledPawns_.size() != state_.Pawns.size()) {
        out = Serialize();
        journaledStarted_ = started_;
        journaledCards_ = cardLog_.size();
        journaledPawns_.resize(state_.Pawns.size());
        for (std::size_t i = 0; i < state_.Pawns.size(); ++i) {
            journaledPawns_[i] = state_.Pawns[i].Progress;
        }
        // Swapping keeps both buffers alive for the next call; what is left in seatsKey_ does not
        // matter, since SeatsKey clears it first.
        journaledSeats_.swap(seatsKey_);
        return true;
    }
    out.clear();
    // The iterator refers to the string and not to a position in it, so it may be mixed with the
    // direct appends to out below.
    auto text = std::back_inserter(out);
    // The doubled brace is fmt's way to write a single one. The format ends inside the "cards"
    // string, whose closing quote follows after the letters.
    fmt::format_to(text,
                   R"({{"n":{},"tick":{},"moves":{},"chatSeq":{},"turnColor":{},"turnNumber":{},)"
                   R"("sixes":{},"pendingCard":{},"cards":")",
                   journalWrites_, tick_, moveCount_, chatSeq_, core::ToInt(state_.TurnColor),
                   state_.TurnNumber, state_.ConsecutiveSixes,
                   state_.HasPendingCard ? state_.PendingCard : 0);
    // Only the new letters go out: with 10 journaled and 12 in the log, the entry holds the 11th
    // and 12th.
    AppendEscaped(out, std::string_view(cardLog_).substr(journaledCards_));
    journaledCards_ = cardLog_.size();
    out += R"(","seats":[)";
    // The pairs carry no colour or user, so the position alone says which seat is meant; this must
    // stay the order that Serialize uses.
    for (std::size_t i = 0; i < seats_.size(); ++i) {
        const core::PlayerState* player = state_.GetPlayer(seats_[i].Color);
        fmt::format_to(text, "{}[{},{}]", i == 0 ? "" : ",", player->Captures,
                       player->FinishedPawns);
    }
    out += R"(],"pawns":[)";
    bool first = true;
    for (std::size_t i = 0; i < state_.Pawns.size(); ++i) {
        const core::PawnState& pawn = state_.Pawns[i];
        // Pawns that stand where the last entry left them are skipped. A move that captures can
        // therefore add two entries, one for the moving pawn and one for the captured pawn.
        if (journaledPawns_[i] == pawn.Progress) continue;
        journaledPawns_[i] = pawn.Progress;
        fmt::format_to(text, "{}[{},{},{}]", first ? "" : ",", core::ToInt(pawn.Color), pawn.Index,
                       pawn.Progress);
        first = false;
    }
    out += "]}";
    return false;
}

// An open seat has an empty UserId, so the first test keeps an empty userId from matching it. The
// pointer goes into seats_ and is null when the user has no seat.
AuthoritativeMatch::Seat* AuthoritativeMatch::SeatOf(const std::string& userId) {
    for (Seat& seat : seats_) {
        if (!seat.UserId.empty() && seat.UserId == userId) return &seat;
    }
    return nullptr;
}

const AuthoritativeMatch::Seat* AuthoritativeMatch::SeatOf(const std::string& userId) const {
    // The cast spares a second copy of the search; it holds only as long as the other overload
    // changes nothing.
    return const_cast<AuthoritativeMatch*>(this)->SeatOf(userId);
}

AuthoritativeMatch::Seat* AuthoritativeMatch::SeatOf(PlayerColor color) {
    for (Seat& seat : seats_) {
        if (seat.Color == color) return &seat;
    }
    return nullptr;
}

bool AuthoritativeMatch::HasSeat(const std::string& userId) const {
    return SeatOf(userId) != nullptr;
}

std::optional<int> AuthoritativeMatch::ColorOf(const std::string& userId) const {
    const Seat* seat = SeatOf(userId);
    if (seat == nullptr) return std::nullopt;
    return core::ToInt(seat->Color);
}

// Bots are connected from the constructor on, so counting them would make an empty room look
// occupied and stop its idle clock in Tick.
bool AuthoritativeMatch::AnyoneConnected() const {
    return std::any_of(seats_.begin(), seats_.end(),
                       [](const Seat& seat) { return seat.Connected && !seat.ServerBot; });
}

// Those who surrendered do not count as away, since nobody waits for them. With no such person
// left the answer is false, not true, which is why anyPlayer is needed.
bool AuthoritativeMatch::PlayersAllAway() const {
    bool anyPlayer = false;
    for (const Seat& seat : seats_) {
        if (seat.ServerBot || state_.GetPlayer(seat.Color)->Surrendered) continue;
        if (seat.Connected) return false;
        anyPlayer = true;
    }
    return anyPlayer;
}

// The 0 for a colour without a player is also the number of a real team, so it must not be read as
// "no team".
int AuthoritativeMatch::TeamOf(PlayerColor color) const {
    const core::PlayerState* player = state_.GetPlayer(color);
    return player ? player->Team : 0;
}

// A released player is left out although the connection may still be open: that player has been
// sent an end of their own and must not get the rest of the match.
std::vector<std::string> AuthoritativeMatch::Everyone() const {
    std::vector<std::string> users;
    for (const Seat& seat : seats_) {
        if (seat.Connected && !seat.ServerBot && !seat.Released) users.push_back(seat.UserId);
    }
    return users;
}

// Only DrawCard names an actor, the user who drew. Deliver gets the id, while spectators' delivery
// is told only whether there was one.
void AuthoritativeMatch::Broadcast(OpCode opCode, const std::string& body,
                                   const std::string* actor) {
    events_.Deliver(*this, Everyone(), opCode, body, actor);
    events_.Spectated(*this, opCode, body, actor != nullptr);
}

void AuthoritativeMatch::SetSpectators(int count) {
    if (count == spectators_) return;
    spectators_ = count;
    Broadcast(OpCode::Spectators,
              RecordText(networking::SpectatorsMessage{.v = kVersion, .spectators = count}));
}

// Addresses the user by id and not by seat, so it also reaches somebody who has no seat, as
// HandleMessage needs for "not_seated".
void AuthoritativeMatch::Error(const std::string& userId, const char* code) {
    events_.Deliver(*this, {userId}, OpCode::MatchError,
                    RecordText(networking::MatchErrorMessage{.v = kVersion, .code = code}),
                    nullptr);
}

void AuthoritativeMatch::SendPlayerStatus(const Seat& seat) {
    Broadcast(OpCode::PlayerStatus,
              RecordText(networking::PlayerStatusMessage{.v = kVersion,
                                                         .userId = seat.UserId,
                                                         .connected = seat.Connected,
                                                         .botControlled = seat.BotControlled}));
}

// Shows the commitment to the card seed but not the seed, because a client that had it could work
// out the cards to come. Open seats are left out of the players, so before the start that list can
// be shorter than expectedPlayers.
std::string AuthoritativeMatch::SnapshotJson() const {
    networking::MatchSnapshot snapshot{
        .v = kVersion,
        .mode = mode_,
        .expectedPlayers = Size(),
        .started = started_,
        .gameOver = state_.GameOver,
        .winnerColor = core::ToInt(state_.WinnerColor),
        .winnerTeam = TeamOf(state_.WinnerColor),
        .turnColor = core::ToInt(state_.TurnColor),
        .turnNumber = state_.TurnNumber,
        .pendingRoll = state_.HasPendingCard ? state_.PendingCard : 0,
        .turnTicksRemaining = std::max(0, turnTicksRemaining_),
        .ruleset = rules_.Id,
        .cardCommitment = cardCommitment_,
        .clientSeeds = ClientSeeds(),
        .cardsDrawn = cardsDrawn_,
        .spectators = spectators_};
    for (const Seat& seat : seats_) {
        if (seat.UserId.empty()) continue;
        const core::PlayerState* player = state_.GetPlayer(seat.Color);
        snapshot.players.push_back({.userId = seat.UserId,
                                    .username = seat.Username,
                                    .color = core::ToInt(seat.Color),
                                    .team = seat.Team,
                                    .connected = seat.Connected,
                                    .botControlled = seat.BotControlled,
                                    .surrendered = player->Surrendered,
                                    .captures = player->Captures,
                                    .finishedPawns = player->FinishedPawns,
                                    .equipped = seat.Equipped,
                                    .displayName = seat.DisplayName});
    }
    for (const core::PawnState& pawn : state_.Pawns) {
        snapshot.pawns.push_back(
            {.color = core::ToInt(pawn.Color), .index = pawn.Index, .progress = pawn.Progress});
    }
    return ToBody(snapshot);
}

void AuthoritativeMatch::SetEquipped(const std::string& userId,
                                     const networking::EquippedSnapshot& equipped) {
    if (Seat* seat = SeatOf(userId)) seat->Equipped = equipped;
}

void AuthoritativeMatch::SetChatItems(const std::string& userId, const OwnedChatItems& items) {
    if (Seat* seat = SeatOf(userId)) seat->ChatItems = items;
}

bool AuthoritativeMatch::HasOpenSeat() const {
    return !settings_.ReservedSeats && std::any_of(seats_.begin(), seats_.end(),
                                                   [](const Seat& s) { return s.UserId.empty(); });
}

// Holds one entry for each seat, with an empty text where no seed was given. The sort by colour
// matters: FixCardSequence feeds the seeds in this order, and clients see them in the same order.
std::vector<networking::ClientSeedSnapshot> AuthoritativeMatch::ClientSeeds() const {
    std::vector<networking::ClientSeedSnapshot> seeds;
    for (const Seat& seat : seats_) seeds.push_back({core::ToInt(seat.Color), seat.ClientSeed});
    std::sort(seeds.begin(), seeds.end(),
              [](const auto& a, const auto& b) { return a.color < b.color; });
    return seeds;
}

// Binds the cards to the server's seed and to all client seeds together, so none of them may
// change afterwards. Join and GiveSeed keep to that by leaving the seeds alone once started_ is
// set.
void AuthoritativeMatch::FixCardSequence() {
    std::vector<std::string> seeds;
    for (networking::ClientSeedSnapshot& seat : ClientSeeds())
        seeds.push_back(std::move(seat.seed));
    cardSequence_.emplace(cardSeed_, seeds);
}

std::string AuthoritativeMatch::RevealedSeed() const {
    std::string seed = networking::CardSequence::ToHex(cardSeed_);
    // The hook changes only the text that is announced; cardSeed_, the stored row and CardExport
    // keep the real seed.
    if (settings_.CardHooks.ChangeReveal) seed = settings_.CardHooks.ChangeReveal(seed);
    return seed;
}

networking::MatchCardExport AuthoritativeMatch::CardExport() const {
    networking::MatchCardExport out{.matchId = id_,
                                    .mode = mode_,
                                    .cardCommitment = cardCommitment_,
                                    .serverSeed = networking::CardSequence::ToHex(cardSeed_),
                                    .clientSeeds = ClientSeeds(),
                                    .cardsDrawn = cardsDrawn_};
    for (const Seat& seat : seats_) {
        out.seats.push_back({.color = core::ToInt(seat.Color),
                             .team = seat.Team,
                             .surrendered = state_.GetPlayer(seat.Color)->Surrendered,
                             .surrenderedAfterCard = seat.SurrenderedAfterCard});
    }
    for (std::size_t i = 0; i < cardLog_.size(); ++i) {
        // Reverses the coding in DrawCard: 'Q' is 16 letters after 'A', so the colour is 16 / 6 =
        // 2 and the value 16 % 6 + 1 = 5.
        const int code = cardLog_[i] - kCardLogFirst;
        out.cards.push_back({.cardNumber = static_cast<std::int32_t>(i + 1),
                             .color = code / 6,
                             .value = code % 6 + 1});
    }
    return out;
}

// Seats a new user or takes a known one back. It does not start the match; the caller goes on with
// Welcome, which sends the snapshot and then checks for the start.
AuthoritativeMatch::JoinStatus AuthoritativeMatch::Join(
    const std::string& userId, const std::string& username, const std::string& displayName,
    std::optional<std::string_view> clientSeed) {
    if (over_) return JoinStatus::Over;
    Seat* seat = SeatOf(userId);
    // With reserved seats only the assigned users may come in, and a stranger is answered Full.
    // Otherwise the first open seat in layout order is taken, and the id is written to both the
    // seat and its player, which must agree.
    if (seat == nullptr && !settings_.ReservedSeats) {
        const auto free = std::find_if(seats_.begin(), seats_.end(),
                                       [](const Seat& s) { return s.UserId.empty(); });
        if (free != seats_.end()) {
            seat = &*free;
            seat->UserId = userId;
            seat->Username = username;
            state_.GetPlayer(seat->Color)->UserId = userId;
        }
    }
    if (seat == nullptr) return JoinStatus::Full;
    if (seat->Released) return JoinStatus::Released;
    if (!displayName.empty()) seat->DisplayName = displayName;
    // Both are read before the flags are set below, or they would report every join as a return of
    // somebody present.
    const bool rejoined = seat->Joined;
    const bool wasAway = !seat->Connected;
    if (!started_ && clientSeed) {
        // A malformed seed is stored as an empty one but still counts as given, so it neither
        // refuses the join nor holds up the start. Without any seed in the call, an earlier one
        // stays.
        seat->ClientSeed = networking::CardSequence::IsClientSeed(*clientSeed)
                               ? std::string(*clientSeed)
                               : std::string();
        seat->SeedGiven = true;
    }
    seat->Joined = true;
    seat->Connected = true;
    state_.GetPlayer(seat->Color)->Connected = true;
    idleTicks_ = 0;
    awayTicks_ = 0;
    // The others are told only if something changed for them. Taking the seat back from the bot
    // happens here, at once, and not at the next turn.
    if (started_ && (wasAway || seat->BotControlled)) {
        seat->BotControlled = false;
        SendPlayerStatus(*seat);
    }
    // Before the start a join takes a seat and sets its seed, which the snapshot shows.
    if (!started_) events_.Persist(*this, nullptr);
    return rejoined ? JoinStatus::Rejoined : JoinStatus::Joined;
}

// Unlike Join, this refuses a malformed seed and keeps the earlier one. The last missing seed can
// start the match before Accepted is returned, so the caller must expect broadcasts during the
// call.
AuthoritativeMatch::SeedStatus AuthoritativeMatch::GiveSeed(const std::string& userId,
                                                            std::string_view clientSeed) {
    Seat* seat = SeatOf(userId);
    if (seat == nullptr || !seat->Joined) return SeedStatus::NotSeated;
    if (started_ || over_) return SeedStatus::Started;
    if (!networking::CardSequence::IsClientSeed(clientSeed)) return SeedStatus::Invalid;
    seat->ClientSeed = std::string(clientSeed);
    seat->SeedGiven = true;
    events_.Persist(*this, nullptr);
    StartWhenReady();
    return SeedStatus::Accepted;
}

void AuthoritativeMatch::Welcome(const std::string& userId, bool rejoined) {
    if (rejoined) events_.Deliver(*this, {userId}, OpCode::ReconnectAccepted, "{}", nullptr);
    // Sent ahead of the start check, so that the newcomer sees the waiting room first and the
    // started snapshot after it.
    events_.Deliver(*this, {userId}, OpCode::Snapshot, SnapshotJson(), nullptr);
    StartWhenReady();
}

void AuthoritativeMatch::StartWhenReady() {
    if (started_ || over_) return;
    const bool full =
        std::all_of(seats_.begin(), seats_.end(), [](const Seat& seat) { return seat.Joined; });
    if (!full) {
        // The wait for seeds counts from the moment when the last seat was filled; whenever
        // somebody leaves, it begins again at 0.
        seedWaitTicks_ = 0;
        return;
    }
    const bool seeded = std::all_of(seats_.begin(), seats_.end(), [](const Seat& seat) {
        return seat.ServerBot || seat.SeedGiven;
    });
    // With SeedSeconds at 5, a full match waits at most 5 * kTicksPerSecond ticks for missing
    // seeds and then starts with empty ones in their place.
    if (seeded || seedWaitTicks_ >= std::int64_t{settings_.SeedSeconds} * kTicksPerSecond) Start();
}

// A second call for the same user does nothing, so DisconnectedAt keeps the first moment and the
// grace is not extended.
void AuthoritativeMatch::Disconnect(const std::string& userId) {
    Seat* seat = SeatOf(userId);
    if (seat == nullptr || !seat->Connected) return;
    seat->Connected = false;
    seat->DisconnectedAt = tick_;
    state_.GetPlayer(seat->Color)->Connected = false;
    if (!started_) {
        // Before the start an unreserved seat is cleared completely, seed included, so that the
        // next comer does not inherit anything. A reserved seat keeps its user and its Joined
        // mark.
        if (!settings_.ReservedSeats) {
            seat->UserId.clear();
            seat->Username.clear();
            seat->DisplayName.clear();
            seat->ClientSeed.clear();
            seat->SeedGiven = false;
            seat->Joined = false;
            state_.GetPlayer(seat->Color)->UserId.clear();
            events_.Persist(*this, nullptr);
        }
        return;
    }
    if (!over_) SendPlayerStatus(*seat);
}

void AuthoritativeMatch::Start() {
    started_ = true;
    // The started snapshot already carries the first turn's whole time: a client that
    // changes screens on it may miss the turn change that follows.
    turnTicksRemaining_ = rules_.TurnSeconds * kTicksPerSecond;
    // The sequence must exist before the first draw, and started_ is already set, so no seed can
    // change between here and that draw.
    FixCardSequence();
    events_.Persist(*this, nullptr);
    Broadcast(OpCode::Snapshot, SnapshotJson());
    StartTurn(state_.TurnColor, false);
}

void AuthoritativeMatch::StartTurn(PlayerColor color, bool extra) {
    core::TurnFlow::BeginTurn(state_, color);
    // The moves belong to the card of the previous turn; left in place, a pawn index could still
    // match one of them.
    legalMoves_.clear();
    turnTicksRemaining_ = rules_.TurnSeconds * kTicksPerSecond;
    Broadcast(OpCode::TurnChanged,
              RecordText(networking::TurnChangedMessage{.v = kVersion,
                                                        .color = core::ToInt(color),
                                                        .turn = state_.TurnNumber,
                                                        .seconds = rules_.TurnSeconds,
                                                        .extra = extra}));
}

// Draws for a seat, tells everyone and either keeps the legal moves for MovePawn or passes the
// turn. The match must have started with no card pending; HandleMessage and the automatic play
// check this before they call.
void AuthoritativeMatch::DrawCard(Seat& seat, bool automatic) {
    if (settings_.CardHooks.ChangeNumber)
        cardsDrawn_ = settings_.CardHooks.ChangeNumber(cardsDrawn_ + 1) - 1;
    const int number = ++cardsDrawn_;
    // A draw function given to the constructor takes the place of the committed sequence, which is
    // read by card number and so needs no position of its own.
    int card = draw_ ? draw_() : cardSequence_->Card(number);
    if (settings_.CardHooks.ChangeCard) card = settings_.CardHooks.ChangeCard(number, card);
    // Colour 2 with value 5 gives 'A' + 12 + 4, the letter 'Q'. The value must lie between 1 and
    // 6, otherwise the letter would read back as a card of another colour.
    cardLog_ += static_cast<char>(kCardLogFirst + core::ToInt(seat.Color) * 6 + card - 1);
    core::TurnFlow::RecordDraw(state_, card);
    core::DrawOutcome outcome = core::TurnFlow::ResolveDraw(state_, rules_, seat.Color, card);
    // The message is a member that is used again for each card, so every field has to be set on
    // every draw and the pawn list cleared, or the last card would show through.
    cardResult_.v = kVersion;
    cardResult_.color = core::ToInt(seat.Color);
    cardResult_.value = card;
    cardResult_.legalPawns.clear();
    for (const core::MoveOption& move : outcome.LegalMoves) {
        cardResult_.legalPawns.push_back(move.PawnIndex);
    }
    cardResult_.singleChoice = outcome.LegalMoves.size() == 1;
    cardResult_.automatic = automatic;
    cardResult_.forfeited = outcome.Forfeited;
    cardResult_.cardNumber = number;
    // Every card is kept, so that the sequence continues where it stopped after a restart.
    events_.Persist(*this, nullptr);
    Broadcast(OpCode::CardResult, RecordText(cardResult_), &seat.UserId);
    // The clock starts again after the card, so a player who drew late still has a whole turn to
    // choose a pawn.
    turnTicksRemaining_ = rules_.TurnSeconds * kTicksPerSecond;
    if (outcome.PassesTurn()) {
        StartTurn(core::TurnFlow::NextTurnAfterPass(state_), false);
    } else {
        legalMoves_ = std::move(outcome.LegalMoves);
    }
}

// Plays the pawn if it is among the legal moves of the pending card and answers false, with
// nothing changed, if it is not. This is the check that a client's pawn index depends on.
bool AuthoritativeMatch::MovePawn(Seat& seat, int pawnIndex, bool automatic) {
    const auto chosen = std::find_if(legalMoves_.begin(), legalMoves_.end(),
                                     [&](const auto& move) { return move.PawnIndex == pawnIndex; });
    if (chosen == legalMoves_.end()) return false;
    // Copied, because chosen points into legalMoves_, which is cleared below. The card is likewise
    // read before ApplyMove works on the state.
    const core::MoveOption move = *chosen;
    const int card = state_.PendingCard;
    const core::MoveResolution resolution = core::LudoRules::ApplyMove(state_, rules_, move, card);
    legalMoves_.clear();
    networking::MoveAppliedMessage applied{.v = kVersion,
                                           .color = core::ToInt(seat.Color),
                                           .pawnIndex = move.PawnIndex,
                                           .from = move.FromProgress,
                                           .to = move.ToProgress,
                                           .roll = card,
                                           .finish = move.Finishes,
                                           .automatic = automatic,
                                           .cardNumber = cardsDrawn_};
    if (move.Captures) {
        applied.capture = networking::CaptureMessage{.color = core::ToInt(move.CapturedColor),
                                                     .pawnIndex = move.CapturedPawnIndex};
    }
    const std::string body = RecordText(applied);
    // Counted before Persist, so that the stored state includes this move. The same body goes to
    // storage and to the players, and this is the only Persist call that passes one.
    ++moveCount_;
    events_.Persist(*this, &body);
    Broadcast(OpCode::MoveApplied, body);
    // The end takes the place of the next turn; StartTurn after Finish would announce a turn in a
    // match that is over.
    if (resolution.MatchEnded) {
        Finish(resolution.Winner, "finished");
        return true;
    }
    StartTurn(core::TurnFlow::NextTurnAfterMove(state_, resolution), resolution.ExtraTurn);
    return true;
}

// Plays whatever the seat still owes. When a person's time has run out this can be both the draw
// and the move within one call, whereas Tick has a bot do them on separate ticks.
void AuthoritativeMatch::PlayForSeat(Seat& seat) {
    if (!state_.HasPendingCard) {
        DrawCard(seat, true);
        // If the card passed the turn, DrawCard has already started the next one, and nothing is
        // left to move for this seat.
        if (!state_.HasPendingCard || over_) return;
    }
    const core::BotDifficulty strength =
        PlaysByBot(seat) ? settings_.BotStrength : core::BotDifficulty::Normal;
    const auto choice = bot_.Choose(state_, rules_, seat.Color, state_.PendingCard, strength);
    if (choice) {
        MovePawn(seat, choice->PawnIndex, true);
    } else {
        // Without a choice the card has to be cleared before the turn passes, or the seat would
        // come back to the same pending card.
        core::TurnFlow::ClearPendingCard(state_);
        events_.Persist(*this, nullptr);
        StartTurn(core::TurnFlow::NextTurnAfterPass(state_), false);
    }
}

// Marks the player as out and then decides between three outcomes: one team is left and wins, only
// bots are left and the match ends, or the play goes on without this seat.
void AuthoritativeMatch::Surrender(Seat& seat) {
    core::PlayerState* player = state_.GetPlayer(seat.Color);
    player->Surrendered = true;
    seat.SurrenderedAfterCard = cardsDrawn_;
    events_.Persist(*this, nullptr);
    // Counts teams, not players. In "teams_2v2" one partner giving up still leaves two teams,
    // while in "one_vs_one" a single surrender leaves one and ends the match.
    std::vector<int> teamsLeft;
    for (const core::PlayerState& other : state_.Players) {
        if (!other.Surrendered &&
            std::find(teamsLeft.begin(), teamsLeft.end(), other.Team) == teamsLeft.end()) {
            teamsLeft.push_back(other.Team);
        }
    }
    if (teamsLeft.size() <= 1) {
        const auto winner = std::find_if(state_.Players.begin(), state_.Players.end(),
                                         [](const auto& p) { return !p.Surrendered; });
        Broadcast(OpCode::Snapshot, SnapshotJson());
        // The player who gave up stands in as winner only if nobody is left at all, so that Finish
        // always gets a colour.
        Finish(winner != state_.Players.end() ? winner->Color : seat.Color, "last_player");
        return;
    }
    Broadcast(OpCode::Snapshot, SnapshotJson());
    // Bots never play on alone: once every person has given up, the match ends.
    if (!PersonStillPlaying()) return Finish(LeadingColor(), "last_player");
    // Reached only when the match goes on. If it ended above, this player's result comes with
    // everybody's through AnnounceEnd, which leaves out seats that were released.
    Release(seat);
    // A surrender may come at any time, so the turn moves on only if it was this seat's own; the
    // card it had drawn is dropped first.
    if (state_.TurnColor == seat.Color) {
        core::TurnFlow::ClearPendingCard(state_);
        StartTurn(core::LudoRules::NextActiveColor(state_, seat.Color), false);
    }
}

void AuthoritativeMatch::Release(Seat& seat) {
    // Set before the results are built, since ResultOf copies it to Recorded and later keeps this
    // seat out of the final announcement.
    seat.Released = true;
    MatchResult result{.Reason = networking::MatchEndedMessage::SurrenderedReason,
                       .WinnerColor = -1,
                       .WinnerTeam = -1,
                       .Ranked = ranked_,
                       .Moves = moveCount_,
                       .Turns = cardsDrawn_,
                       .Seats = {}};
    // No team has the number -1, so no seat is marked as a winner while the match is undecided.
    for (const Seat& each : seats_) result.Seats.push_back(ResultOf(each, -1));
    events_.GaveUp(*this, result, seat.UserId);
    // When events_ says that it announces ends, nothing is sent from here, and AnnounceGaveUp is
    // left for later.
    if (!events_.AnnouncesEnd()) AnnounceGaveUp(seat.UserId, result);
}

void AuthoritativeMatch::AnnounceGaveUp(const std::string& userId, const MatchResult& result) {
    Seat* seat = SeatOf(userId);
    if (seat == nullptr) return;
    // Carries no server seed, because the match is still running on it and the remaining cards
    // could be worked out from it. Only the user's own result is included.
    networking::MatchEndedMessage ended{.v = kVersion,
                                        .winnerColor = -1,
                                        .winnerTeam = -1,
                                        .reason = networking::MatchEndedMessage::SurrenderedReason,
                                        .ranked = ranked_};
    for (const SeatResult& mine : result.Seats) {
        if (mine.UserId != userId) continue;
        ended.results.push_back({.userId = mine.UserId,
                                 .ratingChange = mine.RatingChange,
                                 .xpGained = mine.XpGained,
                                 .coins = mine.Coins});
    }
    // Kept so that ReleasedEndBody can give the same text again to a player who comes back.
    seat->EndBody = ToBody(ended);
    events_.Deliver(*this, {userId}, OpCode::MatchEnded, seat->EndBody, nullptr);
}

// A person who is disconnected, or whose seat a bot is playing, still counts; only a surrender
// takes somebody out.
bool AuthoritativeMatch::PersonStillPlaying() const {
    return std::any_of(seats_.begin(), seats_.end(), [this](const Seat& seat) {
        return !seat.ServerBot && !seat.UserId.empty() &&
               !state_.GetPlayer(seat.Color)->Surrendered;
    });
}

// Adds Progress + 1 over a seat's pawns: -1, -1, 4 and 10 give 0 + 0 + 5 + 11 = 16. Seats that
// surrendered are skipped. On a tie the earlier seat stays ahead, since only a larger sum replaces
// it.
PlayerColor AuthoritativeMatch::LeadingColor() const {
    std::optional<PlayerColor> leader;
    int furthest = -1;
    for (const Seat& seat : seats_) {
        if (state_.GetPlayer(seat.Color)->Surrendered) continue;
        int steps = 0;
        for (const core::PawnState& pawn : state_.Pawns) {
            if (pawn.Color == seat.Color) steps += pawn.Progress + 1;
        }
        if (steps > furthest) {
            furthest = steps;
            leader = seat.Color;
        }
    }
    return leader.value_or(state_.TurnColor);
}

SeatResult AuthoritativeMatch::ResultOf(const Seat& seat, int winnerTeam) const {
    const core::PlayerState* player = state_.GetPlayer(seat.Color);
    // The letter that DrawCard writes for a six of this colour; for colour 1 it is 'A' + 6 + 5, or
    // 'L'. Counting it in the log gives the sixes without a counter of their own.
    const char six = static_cast<char>(kCardLogFirst + core::ToInt(seat.Color) * 6 + 5);
    SeatResult result{seat.UserId,
                      core::ToInt(seat.Color),
                      seat.Team,
                      seat.Team == winnerTeam && !player->Surrendered,
                      seat.ServerBot,
                      player->Captures,
                      player->FinishedPawns,
                      static_cast<int>(std::count(cardLog_.begin(), cardLog_.end(), six))};
    result.Recorded = seat.Released;
    return result;
}

bool AuthoritativeMatch::Released(const std::string& userId) const {
    const Seat* seat = SeatOf(userId);
    return seat != nullptr && seat->Released;
}

std::string AuthoritativeMatch::ReleasedEndBody(const std::string& userId) const {
    const Seat* seat = SeatOf(userId);
    return seat != nullptr && seat->Released ? seat->EndBody : std::string();
}

// Checks content first, then the mute, then the rate, and notes the time only for a message that
// passes all three. Refused messages therefore do not use up the allowance.
void AuthoritativeMatch::Chat(Seat& seat, std::string_view body) {
    const auto request = MessageRecord<networking::ChatSendRequest>(body, {kChatValueKey});
    if (!request) return Error(seat.UserId, "invalid_body");
    const std::string& kind = request->kind;
    const bool teamOnly = request->teamOnly;
    const auto relayed =
        ChatValueToRelay(kind, request->value, settings_.ChatFilter, seat.ChatItems);
    if (!relayed) return Error(seat.UserId, "chat_invalid");
    if (const auto mutedUntil = events_.ChatMutedUntil(seat.UserId)) {
        return events_.Deliver(*this, {seat.UserId}, OpCode::MatchError,
                               RecordText(networking::MatchErrorMessage{
                                   .v = kVersion, .code = "chat_muted", .mutedUntil = mutedUntil}),
                               nullptr);
    }
    const std::string& value = *relayed;
    const std::int64_t window = std::int64_t{settings_.ChatWindowSeconds} * kTicksPerSecond;
    // Sliding window: at tick 250 with a window of 100, messages from tick 150 or earlier are
    // forgotten. The times are added in order, so looking at the front is enough.
    while (!seat.ChatTicks.empty() && seat.ChatTicks.front() <= tick_ - window) {
        seat.ChatTicks.pop_front();
    }
    if (static_cast<int>(seat.ChatTicks.size()) >= settings_.ChatMessages) {
        return Error(seat.UserId, "chat_rate_limited");
    }
    seat.ChatTicks.push_back(tick_);
    const std::string message =
        ToBody(networking::ChatMessage{.seq = ++chatSeq_,
                                       .tick = static_cast<std::int32_t>(tick_),
                                       .userId = seat.UserId,
                                       .username = seat.Username,
                                       .color = core::ToInt(seat.Color),
                                       .team = seat.Team,
                                       .kind = kind,
                                       .value = value,
                                       .teamOnly = teamOnly});
    std::vector<std::string> recipients;
    for (const Seat& other : seats_) {
        // The sender is not left out, so an own message comes back with its sequence number.
        // Blocks is asked for each recipient, so one player's block does not hide the message from
        // the others.
        if (!other.Connected || other.ServerBot || (teamOnly && other.Team != seat.Team) ||
            events_.Blocks(other.UserId, seat.UserId)) {
            continue;
        }
        recipients.push_back(other.UserId);
    }
    events_.Deliver(*this, recipients, OpCode::ChatMessage, message, nullptr);
}

// Sets the end in over_, which stops Tick and further moves, and in state_, which later snapshots
// show. Both are set before End, so that callbacks already see a finished match.
void AuthoritativeMatch::Finish(PlayerColor winner, const char* reason) {
    over_ = true;
    state_.GameOver = true;
    state_.WinnerColor = winner;
    const int winnerTeam = TeamOf(winner);
    MatchResult result;
    result.Reason = reason;
    result.WinnerColor = core::ToInt(winner);
    result.WinnerTeam = winnerTeam;
    result.Ranked = ranked_;
    result.Moves = moveCount_;
    result.Turns = cardsDrawn_;
    for (const Seat& seat : seats_) result.Seats.push_back(ResultOf(seat, winnerTeam));
    End(result);
}

// Ends without a winner and with an empty seat list, so the announcement carries no player
// results.
void AuthoritativeMatch::Abandon() {
    over_ = true;
    MatchResult result;
    result.Reason = "abandoned";
    result.WinnerColor = result.WinnerTeam = -1;
    End(result);
}

// The result is recorded first, so that the end can say what each player gained.
void AuthoritativeMatch::End(MatchResult& result) {
    events_.Ended(*this, result);
    // Skipped when events_ announces ends itself, as in Release.
    if (!events_.AnnouncesEnd()) AnnounceEnd(result);
}

// The server seed goes out here, when no more cards will be drawn, and can be compared with the
// commitment shown in the snapshots. Bots, open seats and players whose result was recorded at
// their surrender get no entry.
void AuthoritativeMatch::AnnounceEnd(const MatchResult& result) {
    networking::MatchEndedMessage ended{.v = kVersion,
                                        .winnerColor = result.WinnerColor,
                                        .winnerTeam = result.WinnerTeam,
                                        .reason = result.Reason,
                                        .ranked = result.Ranked,
                                        .serverSeed = RevealedSeed()};
    for (const SeatResult& seat : result.Seats) {
        if (seat.ServerBot || seat.UserId.empty() || seat.Recorded) continue;
        ended.results.push_back({.userId = seat.UserId,
                                 .ratingChange = seat.RatingChange,
                                 .xpGained = seat.XpGained,
                                 .coins = seat.Coins});
    }
    endBody_ = ToBody(ended);
    Broadcast(OpCode::MatchEnded, endBody_);
}

void AuthoritativeMatch::ForfeitAbsentSeats() {
    const auto present =
        std::find_if(seats_.begin(), seats_.end(), [](const Seat& seat) { return seat.Joined; });
    // Without the setting, or with nobody joined, there is no one to award the match to, so it
    // ends with no winner.
    if (!settings_.ForfeitWhenAbsent || present == seats_.end()) return Abandon();
    for (const Seat& seat : seats_) {
        // Marked before Finish, because ResultOf refuses the win to a surrendered player;
        // otherwise an absent partner of the winner would win too.
        if (!seat.Joined) state_.GetPlayer(seat.Color)->Surrendered = true;
    }
    Finish(present->Color, "forfeit");
}

// The way in for a seated player's messages. Each check answers with its own error code and
// returns, so the order decides which code a client sees when several would fit.
void AuthoritativeMatch::HandleMessage(const std::string& userId, std::int64_t opCode,
                                       std::string_view body) {
    Seat* seat = SeatOf(userId);
    if (seat == nullptr || !seat->Connected || seat->Released) return Error(userId, "not_seated");
    // A message without content is read as an empty object, so that it fails as a missing field
    // and not as broken JSON.
    if (body.empty()) body = "{}";
    const auto code = static_cast<OpCode>(opCode);
    switch (code) {
        // These are handled before the tests for the match's state, so snapshots and chat work
        // before the start and after the end.
        case OpCode::Resync:
            return events_.Deliver(*this, {userId}, OpCode::Snapshot, SnapshotJson(), nullptr);
        case OpCode::Ready:
            return;
        case OpCode::ChatSend:
            return Chat(*seat, body);
        case OpCode::Draw:
        case OpCode::Move:
        case OpCode::Surrender:
            break;
        default:
            return Error(userId, "unknown_opcode");
    }
    if (over_) return Error(userId, "match_over");
    if (!started_) return Error(userId, "not_started");
    if (state_.GetPlayer(seat->Color)->Surrendered) return Error(userId, "not_seated");
    // Tested before the turn, since a player may give up while somebody else is playing.
    if (code == OpCode::Surrender) return Surrender(*seat);
    if (state_.TurnColor != seat->Color) return Error(userId, "not_your_turn");
    if (code == OpCode::Draw) {
        if (state_.HasPendingCard) return Error(userId, "already_drawn");
        return DrawCard(*seat, false);
    }
    const auto request = MessageRecord<networking::PawnMoveRequest>(body, {kPawnIndexKey});
    if (!request) return Error(userId, "invalid_body");
    if (!state_.HasPendingCard) return Error(userId, "no_card");
    const std::int32_t index = request->pawnIndex;
    // An index outside 0 to PawnsPerPlayer - 1 and a pawn that the card does not allow get the
    // same answer. In both cases the card stays pending and the player can choose again.
    if (index < 0 || index >= rules_.PawnsPerPlayer ||
        !MovePawn(*seat, static_cast<int>(index), false)) {
        Error(userId, "illegal_pawn");
    }
}

// To be called kTicksPerSecond times a second, as every time limit here is counted in calls. One
// call either waits for the start, watches an abandoned match or moves the running turn on.
void AuthoritativeMatch::Tick() {
    if (over_) return;
    ++tick_;
    if (!started_) {
        // A full match that waited out its seeds starts, whatever its join timeout.
        ++seedWaitTicks_;
        StartWhenReady();
        // Returns so that the first turn does not lose a tick in the call that started it.
        if (started_) return;
        // With reserved seats the clock runs even while some are waiting, though each Join sets it
        // back to 0. An open match only counts while no person is connected.
        if (settings_.ReservedSeats || !AnyoneConnected()) ++idleTicks_;
        if (idleTicks_ >= std::int64_t{settings_.AbandonSeconds} * kTicksPerSecond) {
            ForfeitAbsentSeats();
        }
        return;
    }
    // While every remaining person is away the turn clock stands still and bots do not play. tick_
    // has gone on, however, so when one returns, the others' grace may already be over and bots
    // take their seats in the next running tick.
    if (PlayersAllAway()) {
        if (++awayTicks_ >= std::int64_t{settings_.AllAwaySeconds} * kTicksPerSecond) Abandon();
        return;
    }
    awayTicks_ = 0;
    const std::int64_t grace = std::int64_t{rules_.ReconnectGraceSeconds} * kTicksPerSecond;
    for (Seat& seat : seats_) {
        if (seat.ServerBot || seat.Connected || seat.BotControlled) continue;
        // Compares against the tick of the disconnect, so the takeover does not depend on whose
        // turn it is. The seat is skipped from then on, and its status is sent once.
        if (tick_ - seat.DisconnectedAt >= grace) {
            seat.BotControlled = true;
            SendPlayerStatus(seat);
        }
    }
    --turnTicksRemaining_;
    Seat* current = SeatOf(state_.TurnColor);
    if (current == nullptr) return;
    if (PlaysByBot(*current)) {
        // A bot takes one step per tick: draw, then move on the next tick.
        if (!state_.HasPendingCard) {
            DrawCard(*current, true);
        } else {
            PlayForSeat(*current);
        }
    } else if (turnTicksRemaining_ <= 0) {
        // For a person who is present but too slow: PlayForSeat draws if needed and moves in this
        // same tick, so that the others do not wait through a second time limit.
        PlayForSeat(*current);
    }
}

}  // namespace velmora::server
