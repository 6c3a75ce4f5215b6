#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/bot_brain.hpp"
#include "core/ludo_rules.hpp"
#include "core/turn_flow.hpp"
#include "protocol/card_sequence/card_sequence.hpp"
#include "protocol/card_sequence/match_card_export.hpp"
#include "protocol/equipped_snapshot.hpp"
#include "protocol/match_messages.hpp"
#include "protocol/match_snapshot.hpp"
#include "protocol/op_code.hpp"
#include "server/common/card_test_hooks.hpp"
#include "server/social/chat_rules.hpp"

namespace velmora::server {

using networking::OpCode;

inline constexpr int kTicksPerSecond = 5;

class WordFilter;

struct MatchSettings {
    int TurnSeconds = 15;
    int ReconnectGraceSeconds = 60;
    int AbandonSeconds = 60;   // a match that never fills closes after this long
    int AllAwaySeconds = 300;  // a started match whose players are all away ends after this
    int SeedSeconds = 3;       // a full match waits this long for its players' client seeds
    // Server bots and seats taken over after a disconnect; a turn that runs out plays Normal.
    core::BotDifficulty BotStrength = core::BotDifficulty::Normal;
    bool ReservedSeats = false;  // matchmaker matches: seats belong to the matched users
    // Tournament games: when the match has not filled after AbandonSeconds, the seats that
    // joined win by forfeit; it ends as abandoned only when nobody joined.
    bool ForfeitWhenAbsent = false;
    int ChatMessages = 5;
    int ChatWindowSeconds = 10;
    CardTestHooks CardHooks;
    const WordFilter* ChatFilter = nullptr;  // masks chat text; owned by the hub
};

struct SeatAssignment {
    std::string UserId;
    std::string Username;
    bool ServerBot = false;
    // The name the player chose in their profile; empty when unknown.
    std::string DisplayName{};
};

struct SeatResult {
    std::string UserId;
    int Color = 0;
    int Team = 0;
    bool Won = false;
    bool ServerBot = false;
    int Captures = 0;
    int FinishedPawns = 0;
    int Sixes = 0;  // sixes the seat drew
    // Recorded at the seat's surrender while the match went on: the end leaves it as it is.
    bool Recorded = false;
    // Filled in when the result is recorded: the seat's rating and experience changes and
    // the coins paid.
    int RatingChange = 0;
    int XpGained = 0;
    std::int64_t Coins = 0;
};

struct MatchResult {
    std::string Reason;  // "finished", "last_player", "abandoned" or, for one seat, "surrendered"
    int WinnerColor = 0;
    int WinnerTeam = 0;
    bool Ranked = false;
    int Moves = 0;
    int Turns = 0;             // cards drawn
    bool PrivateRoom = false;  // set by the hub for the match of a private room
    std::vector<SeatResult> Seats;
};

class AuthoritativeMatch;

// Where a match sends what happens in it. Called synchronously from the match.
class MatchEvents {
  public:
    virtual ~MatchEvents() = default;
    // With an `actor`, only that recipient needs the message at once; the others' copies
    // may wait a moment to travel with what follows. Without one, everyone needs it now.
    virtual void Deliver(const AuthoritativeMatch& match, const std::vector<std::string>& userIds,
                         OpCode opCode, const std::string& body, const std::string* actor) = 0;
    // The state changed in a way worth keeping; `move` is the applied move, if any. Called
    // before anything that shows the change is delivered, so that it can wait to be stored.
    virtual void Persist(const AuthoritativeMatch& match, const std::string* move) = 0;
    // Records the result before the end is announced, writing each seat's rating and
    // experience changes into `result`.
    virtual void Ended(const AuthoritativeMatch& match, MatchResult& result) = 0;
    // True when these events announce the end themselves (AnnounceEnd) once the result is
    // stored; otherwise the match announces it as soon as Ended returns.
    virtual bool AnnouncesEnd() const { return false; }
    // Records the loss of `userId`, who surrendered while the match goes on. Events that
    // announce ends themselves call AnnounceGaveUp once it is stored; otherwise the match
    // announces that player's own end as soon as this returns, with the gains written into
    // their seat of `result`. After that end nothing of the match reaches them.
    virtual void GaveUp(const AuthoritativeMatch& match, MatchResult& result,
                        const std::string& userId) = 0;
    // What the match sends every seat goes to its spectators too (never chat, errors or a
    // seat's own messages); `soon` as for Deliver with an actor.
    virtual void Spectated(const AuthoritativeMatch& /*match*/, OpCode /*opCode*/,
                           const std::string& /*body*/, bool /*soon*/) {}
    // True when `receiver` blocked `sender`: the sender's chat does not reach the receiver.
    virtual bool Blocks(const std::string& /*receiver*/, const std::string& /*sender*/) const {
        return false;
    }
    // When an operator's mute of the user's chat ends (Unix seconds); nullopt when the user may
    // chat now.
    virtual std::optional<std::int64_t> ChatMutedUntil(const std::string& /*userId*/) const {
        return std::nullopt;
    }
};

// One server-side match: seats, turns, the turn timer, bots for expired turns and
// absent players, chat, surrender and the end. Bots never play on alone: while every
// player is away the match waits, and ends as abandoned when nobody returns in time. Driven by
// Tick() at 5 Hz and by the players' messages; everything it says goes through MatchEvents.
class AuthoritativeMatch {
  public:
    // Scripted cards for tests; without one the match draws its committed sequence.
    using CardDraw = std::function<int()>;

    // Released: the user surrendered while the match went on and has had their own end.
    enum class JoinStatus { Joined, Rejoined, Full, Over, Released };
    enum class SeedStatus { Accepted, Invalid, Started, NotSeated };

    AuthoritativeMatch(std::string id, std::string mode, bool ranked, MatchSettings settings,
                       std::vector<SeatAssignment> seats, MatchEvents& events, CardDraw draw = {});
    // A match brought back from its stored form after a restart; every seat starts
    // disconnected, so it waits for its players like any match whose players are away.
    static std::unique_ptr<AuthoritativeMatch> Restore(std::string_view stored,
                                                       MatchSettings settings, MatchEvents& events,
                                                       CardDraw draw = {});

    // Seat the user (their own seat, else a free one). The caller then sends its
    // join answer and calls Welcome.
    // `clientSeed` is the joiner's contribution to the card sequence, from a client that
    // sends it with the join: a join before the start sets it (an invalid one counts as
    // empty); a join without one, or after the start, leaves the seat's seed as it is.
    JoinStatus Join(const std::string& userId, const std::string& username,
                    const std::string& displayName = "",
                    std::optional<std::string_view> clientSeed = std::nullopt);
    // The seated user's client seed, sent after the join answer showed the commitment; the
    // match starts once it is full and every player's seed is in (or SeedSeconds passed).
    SeedStatus GiveSeed(const std::string& userId, std::string_view clientSeed);
    void Welcome(const std::string& userId, bool rejoined);
    // The user's socket left the match or closed.
    void Disconnect(const std::string& userId);
    // The cosmetics the user's seat shows in every snapshot from now on.
    void SetEquipped(const std::string& userId, const networking::EquippedSnapshot& equipped);
    // The store's emoji and stickers that the user's chat may send from now on.
    void SetChatItems(const std::string& userId, const OwnedChatItems& items);
    void HandleMessage(const std::string& userId, std::int64_t opCode, std::string_view body);
    // How many sockets watch the match: snapshots carry it, and a change is sent (111).
    void SetSpectators(int count);
    int Spectators() const { return spectators_; }
    void Tick();

    const std::string& Id() const { return id_; }
    const std::string& Mode() const { return mode_; }
    bool Ranked() const { return ranked_; }
    bool Started() const { return started_; }
    bool Over() const { return over_; }
    const std::string& CardCommitment() const { return cardCommitment_; }
    int Size() const { return static_cast<int>(seats_.size()); }
    bool HasSeat(const std::string& userId) const;
    // A seat that anyone may still take (never with reserved seats).
    bool HasOpenSeat() const;
    std::optional<int> ColorOf(const std::string& userId) const;
    bool AnyoneConnected() const;
    // Every seat still playing that belongs to a person has lost its connection.
    bool PlayersAllAway() const;
    std::int64_t CurrentTick() const { return tick_; }
    int MoveCount() const { return moveCount_; }

    // Sends the match end (107) with the gains that `result` recorded.
    void AnnounceEnd(const MatchResult& result);
    // Sends a user who surrendered while the match goes on their own end (107), with the
    // gains that `result` recorded for their seat.
    void AnnounceGaveUp(const std::string& userId, const MatchResult& result);
    // The body of the match end (107) it sent; empty while it runs.
    const std::string& EndBody() const { return endBody_; }
    // The end (107) a user who surrendered while the match went on was sent; empty for anyone
    // else, and after a restart.
    std::string ReleasedEndBody(const std::string& userId) const;
    // The user surrendered while the match went on: it is no longer theirs.
    bool Released(const std::string& userId) const;
    std::string SnapshotJson() const;
    std::string Serialize() const;
    // What a group commit stores for the match's latest change, written into `out`: the
    // whole state when `full` is set or more than its play changed since the last write
    // (a seat taken, left, seeded or given up, the start), else a journal entry: the turn,
    // the counters, the cards drawn since, each seat's captures and finished pawns, and the
    // pawns moved. Returns true for the whole state. Entries are numbered (the `n` of an
    // entry, the `journal` of a state): a stored state is followed by the entries after it.
    bool StoreChange(std::string& out, bool full);
    const core::MatchState& State() const { return state_; }
    // The card seed and every card drawn, for an export after the match's end.
    networking::MatchCardExport CardExport() const;

  private:
    struct Seat {
        std::string UserId;
        std::string Username;
        std::string DisplayName;
        core::PlayerColor Color = core::PlayerColor::Red;
        int Team = 0;
        bool Joined = false;  // has joined at least once
        bool Connected = false;
        bool ServerBot = false;
        bool BotControlled = false;
        std::int64_t DisconnectedAt = 0;
        std::string ClientSeed;
        // The number of cards drawn when the seat gave up; -1 while it plays, and for a seat
        // stored before this was kept.
        int SurrenderedAfterCard = -1;
        // Surrendered while the match went on: their result is recorded and their own end
        // (EndBody) sent; nothing of the match reaches them any more.
        bool Released = false;
        std::string EndBody;
        bool SeedGiven = false;  // by match_seed or the join; a server bot needs none
        std::deque<std::int64_t> ChatTicks;
        networking::EquippedSnapshot Equipped;
        OwnedChatItems ChatItems;
    };

    Seat* SeatOf(const std::string& userId);
    const Seat* SeatOf(const std::string& userId) const;
    Seat* SeatOf(core::PlayerColor color);
    bool PlaysByBot(const Seat& seat) const { return seat.ServerBot || seat.BotControlled; }
    std::vector<std::string> Everyone() const;

    void Error(const std::string& userId, const char* code);
    void Broadcast(OpCode opCode, const std::string& body, const std::string* actor = nullptr);
    void SendPlayerStatus(const Seat& seat);
    // Starts a full match once every player's seed is in, or once the seed wait is over.
    void StartWhenReady();
    void Start();
    void StartTurn(core::PlayerColor color, bool extra);
    void DrawCard(Seat& seat, bool automatic);
    bool MovePawn(Seat& seat, int pawnIndex, bool automatic);
    void PlayForSeat(Seat& seat);
    void Surrender(Seat& seat);
    // Records the surrendered seat's loss and sends it its own end.
    void Release(Seat& seat);
    bool PersonStillPlaying() const;
    // The seat still playing whose pawns have gone furthest (the earlier colour on a tie).
    core::PlayerColor LeadingColor() const;
    SeatResult ResultOf(const Seat& seat, int winnerTeam) const;
    void Chat(Seat& seat, std::string_view body);
    void Finish(core::PlayerColor winner, const char* reason);
    void End(MatchResult& result);
    void Abandon();
    void ForfeitAbsentSeats();
    int TeamOf(core::PlayerColor color) const;
    std::vector<networking::ClientSeedSnapshot> ClientSeeds() const;
    void FixCardSequence();
    std::string RevealedSeed() const;

    std::string id_;
    std::string mode_;
    bool ranked_ = false;
    MatchSettings settings_;
    MatchEvents& events_;
    CardDraw draw_;
    core::RulesetConfig rules_;
    core::MatchState state_;
    core::BotBrain bot_;
    std::vector<Seat> seats_;
    std::vector<core::MoveOption> legalMoves_;  // for the pending card
    networking::CardResultMessage cardResult_;  // kept, so that its pawn list is allocated once
    bool started_ = false;
    bool over_ = false;
    std::int64_t tick_ = 0;
    std::int64_t idleTicks_ = 0;
    std::int64_t awayTicks_ = 0;      // ticks in a row with every player away
    std::int64_t seedWaitTicks_ = 0;  // ticks since every seat was joined, before the start
    int turnTicksRemaining_ = 0;
    int moveCount_ = 0;
    int chatSeq_ = 0;
    int spectators_ = 0;
    std::string endBody_;
    std::string cardSeed_;  // raw bytes, secret until the end
    std::string cardCommitment_;
    std::optional<networking::CardSequence> cardSequence_;  // fixed at the start
    int cardsDrawn_ = 0;
    std::string cardLog_;  // one letter per card drawn (colour and value)
    // What the last stored write held, for the next journal entry.
    int journalWrites_ = 0;
    bool journaledStarted_ = false;
    std::size_t journaledCards_ = 0;
    std::vector<int> journaledPawns_;  // progress per pawn
    std::string journaledSeats_;       // SeatsKey at that write; empty before the first
    std::string seatsKey_;             // reused by each write
    void SeatsKey(std::string& key) const;
};

}  // namespace velmora::server
