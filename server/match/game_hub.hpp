#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "server/common/session_token.hpp"
#include "server/config/server_config.hpp"
#include "server/match/authoritative_match.hpp"
#include "server/match/ended_match_notices.hpp"
#include "server/match/hub_figures.hpp"
#include "server/match/match_journal.hpp"
#include "server/match/match_owner.hpp"
#include "server/match/matchmaker.hpp"
#include "server/net/client_link.hpp"
#include "server/progression/progression_clock.hpp"
#include "server/progression/progression_rules.hpp"
#include "server/social/chat_rules.hpp"
#include "server/storage/db_worker.hpp"

namespace velmora::server {

struct RoomInfo {
    std::string Code;
    std::string MatchId;
    bool Full = false;  // every seat is taken
    std::string Mode{};
    int Players = 0;  // seats of the room's match
    std::string CardCommitment{};
};

// The realtime side of the server, run on the network thread: sockets and their
// envelopes, the running matches, the matchmaker and the private rooms.
class GameHub final : public MatchEvents {
  public:
    using Clock = std::chrono::steady_clock;

    GameHub(const ServerConfig& config, DbWorker& db);

    // Matches stored by a previous run that were still going.
    void RestoreMatches(const std::vector<StoredMatch>& stored);

    std::uint64_t OpenSession(ClientLink& link, const TokenClaims& user);
    void CloseSession(std::uint64_t sessionId);
    void OnSocketMessage(std::uint64_t sessionId, std::string_view text);
    // Every match tick (5 Hz).
    void Tick();
    // The group commit: hands every match change since the last one to storage as one job,
    // without waiting; the frames held for them leave once that job has committed.
    void FlushJournal();
    // The group commit when none is being stored and the last one began at least 1 ms ago:
    // a change after a quiet moment goes at once, and the changes made meanwhile go
    // together, at most one commit a millisecond.
    void CommitSoon();
    // Drops the journal entries that stored states hold, and has the states of matches whose
    // oldest entry lags far behind written whole, so that the journal stays short.
    void TrimJournal();
    // Runs `then` on this thread once everything the matches have changed so far is stored.
    void AfterStored(std::function<void()> then);
    // Closes every socket (shutdown).
    void CloseAll(int code, const std::string& reason);

    // The rules and the clock that stored match results move progression by; the built-in
    // rules on the system clock until this is called.
    void UseProgression(const ProgressionRules& rules, const ProgressionClock& clock) {
        rules_ = &rules;
        clock_ = &clock;
    }

    // The user's cosmetics or owned chat items changed: every match they sit in shows the new
    // cosmetics, and their chat there may send the new items.
    void SetItems(const std::string& userId, const networking::EquippedSnapshot& equipped,
                  const OwnedChatItems& chatItems);

    void SetMatchOwner(MatchOwner* owner) { owner_ = owner; }
    // A one-against-one match of two reserved seats under `id`; a seat not joined within
    // `joinSeconds` loses by forfeit (both empty: the match ends as abandoned).
    void CreateOwnedMatch(const std::string& id, std::vector<SeatAssignment> seats,
                          int joinSeconds);
    bool HasMatch(const std::string& id) const { return matches_.count(id) != 0; }

    RoomInfo CreateRoom(const std::string& mode);
    std::optional<RoomInfo> FindRoom(std::string_view code) const;
    bool IsSeated(const std::string& matchId, const std::string& userId) const;
    // The name the player chose in their profile, as the profile procedures last read or
    // wrote it; the match seats joined from then on carry it.
    void RememberDisplayName(const std::string& userId, const std::string& displayName);
    std::string DisplayNameOf(const std::string& userId) const;

    // --- social (game_hub_social.cpp)
    struct Presence {
        bool Online = false;   // has a realtime socket
        bool InMatch = false;  // sits in a started match that is not over
    };
    Presence PresenceOf(const std::string& userId) const;
    // The blocks the chat relay honours: (blocker, blocked), as storage holds them.
    void LoadBlocks(const std::vector<std::pair<std::string, std::string>>& blocks);
    void SetBlock(const std::string& blocker, const std::string& blocked, bool blocking);
    bool Blocks(const std::string& receiver, const std::string& sender) const override;
    // The user ids of the seats of a match the hub holds (also one that has just ended);
    // nullopt for any other id.
    std::optional<std::vector<std::string>> SeatedUsers(const std::string& matchId) const;
    std::optional<std::int64_t> ChatMutedUntil(const std::string& userId) const override;
    // Pushes each notification to its user's socket when one is open, and has storage mark
    // the pushed ones delivered; the others wait for the user's next socket.
    void PushNotifications(const std::vector<StoredNotification>& notifications);
    // Counts one room invite of `inviterId`; false when the window's invites are used up.
    bool TakeRoomInvite(const std::string& inviterId);
    // Counts `users` friend requests of `senderId`; false (and nothing counted) when they would
    // pass the window's limit.
    bool TakeFriendRequests(const std::string& senderId, int users);

    // The user's team in a running match, for team-only voice (each seat has a team of its
    // own in matches without teams); nullopt without a seat there or once it was given up.
    std::optional<int> VoiceTeamOf(const std::string& matchId, const std::string& userId) const;
    // Called on the network thread when a player gives up their seat in a match that goes on.
    void OnSeatGivenUp(
        std::function<void(const std::string& matchId, const std::string& userId)> observer) {
        seatGivenUpObservers_.push_back(std::move(observer));
    }
    // Called on the network thread with the id of every match that ends.
    void OnMatchEnded(std::function<void(const std::string& matchId)> observer) {
        matchEndedObservers_.push_back(std::move(observer));
    }
    std::size_t MatchCount() const { return matches_.size(); }
    std::size_t SessionCount() const { return sessions_.size(); }
    // The matches that are not over.
    std::size_t RunningMatchCount() const;
    const HubFigures& Figures() const { return figures_; }
    // Called on the network thread once a match's end is stored and its 107 queued.
    void OnMatchEndStored(std::function<void()> observer) {
        matchEndObserver_ = std::move(observer);
    }

    // MatchEvents
    void Deliver(const AuthoritativeMatch& match, const std::vector<std::string>& userIds,
                 OpCode opCode, const std::string& body, const std::string* actor) override;
    void Persist(const AuthoritativeMatch& match, const std::string* move) override;
    void Ended(const AuthoritativeMatch& match, MatchResult& result) override;
    bool AnnouncesEnd() const override { return true; }
    void GaveUp(const AuthoritativeMatch& match, MatchResult& result,
                const std::string& userId) override;
    void Spectated(const AuthoritativeMatch& match, OpCode opCode, const std::string& body,
                   bool soon) override;

  private:
    struct Session {
        ClientLink* Link = nullptr;
        std::string UserId;
        std::string Username;
        std::unordered_set<std::string> Matches;
        std::string TicketId;
        int FoundSent = 0;  // the players found last told to the queued ticket
        // The search the tickets belong to: its mode and queue, when it began and when its
        // last ticket was removed (hub ticks).
        std::string SearchKey;
        std::int64_t SearchSince = 0;
        std::int64_t SearchLeftAt = 0;
        double Tokens = 0;
        Clock::time_point LastRefill;
        Clock::time_point DropWindowStart;
        Clock::time_point LastRateError;
        int Dropped = 0;
        std::uint64_t Id = 0;
        int Held = 0;          // frames waiting for a group commit; later frames queue behind them
        std::string Watching;  // the match this socket watches as a spectator
        // Until the user's items are read, the socket's messages wait here, in order, so that
        // a join never reads storage on this thread.
        bool ItemsRead = false;
        std::deque<std::string> Waiting;
    };
    struct MatchEntry {
        std::unique_ptr<AuthoritativeMatch> Match;
        std::string RoomCode;
        std::uint64_t JournalBatch = 0;  // the last group commit that holds a change of it
        std::size_t JournalWrite = 0;    // its write in that batch
        std::uint64_t FirstEntry = 0;    // its first journal entry since its stored state
        int Entries = 0;                 // its journal entries since its stored state
        bool StoreWhole = false;         // its next write is the whole state
        // The moves in its journal entries, stored among its moves with its next whole state.
        int MovesFirst = 0;
        std::vector<std::string> Moves{};
    };
    struct JoinToken {
        std::string MatchId;
        std::string UserId;
        std::int64_t ExpiresAt = 0;  // hub tick
    };

    bool Admit(std::uint64_t sessionId, Session& session);
    void Reply(Session& session, const std::string* cid, std::string_view kind,
               const std::string& body, const MatchEntry* shows = nullptr);
    // Sends a frame, or holds it for the group commit when it shows a match change that is
    // not stored yet or the session has frames held before it.
    void Send(Session& session, std::shared_ptr<const std::string> frame, bool soon,
              bool uncommitted);
    bool Uncommitted(const MatchEntry& entry) const { return entry.JournalBatch > committed_; }
    JournalWrite& WriteOf(const std::string& matchId, MatchEntry& entry);
    void JournalCommitted(JournalBatch& batch);
    void EndStored(JournalEnd& end);
    void GaveUpStored(const JournalGaveUp& gaveUp);
    void SendError(Session& session, const std::string* cid, std::string_view code,
                   std::string_view message);
    void JoinMatch(Session& session, const std::string* cid, const nlohmann::json& body);
    void GiveSeed(Session& session, const std::string* cid, const nlohmann::json& body);
    void LeaveMatch(Session& session, const std::string* cid, const nlohmann::json& body);
    void SendMatchData(Session& session, const std::string* cid, const nlohmann::json& body);
    // --- spectators (game_hub_watch.cpp)
    void WatchMatch(Session& session, const std::string* cid, const nlohmann::json& body);
    // After storage confirmed the friendship: the checks of the running match, then the watch.
    void AddSpectator(std::uint64_t sessionId, const std::string& friendId,
                      const std::optional<std::string>& cid);
    // The running match the user plays in (started, not over, their seat not given up).
    MatchEntry* RunningMatchOf(const std::string& userId);
    void StopWatching(Session& session);
    // Forgets the spectators of a match that is being dropped.
    void DropSpectators(const std::string& matchId);
    // Refuses what a spectator of `matchId` sends to it beyond leaving; true when refused.
    bool RefuseSpectator(Session& session, const std::string* cid, const std::string& matchId);
    void ForwardMatchData(Session& session, const std::string* cid, const std::string& matchId,
                          std::int64_t opCode, std::string_view payload);
    void AddTicket(std::uint64_t sessionId, Session& session, const std::string* cid,
                   const nlohmann::json& body);
    void RemoveTicket(std::uint64_t sessionId, Session& session, const std::string* cid,
                      const nlohmann::json& body);
    void FormMatch(const std::vector<MatchmakerTicket>& group, int botSeats);
    // The queue time of a new ticket: that of the search it continues, else now.
    std::int64_t SearchQueuedAt(Session& session, const MatchmakerTicket& ticket);
    int BotFillSecondsOf(const MatchmakerTicket& ticket) const;
    // Tells every queued ticket whose players found changed (and every new one) its status.
    void SendSearchStatuses();
    AuthoritativeMatch& CreateMatch(const std::string& mode, bool ranked, bool reserved,
                                    std::vector<SeatAssignment> seats);
    MatchSettings SettingsFor(bool reserved) const;
    void Sweep();
    // Renews chatMutes_ from storage, so that a mute set while the server runs takes effect.
    void ReadChatMutes();
    // What a user wears and may send in chat, as a match seat takes it.
    struct HeldItems {
        networking::EquippedSnapshot Equipped;
        OwnedChatItems ChatItems;
    };
    static HeldItems HeldItemsOf(const Account& account, const std::vector<OwnedItem>& owned);
    const HeldItems& ItemsOfUser(const std::string& userId) const;
    // Keeps the items read when the socket opened and handles the messages that waited.
    void ItemsRead(std::uint64_t sessionId, std::optional<HeldItems> items);
    void HandleMessage(std::uint64_t sessionId, Session& session, std::string_view text);
    // Pushes what was stored for the user while it had no socket.
    void DeliverStoredNotifications(const std::string& userId);

    const ServerConfig& config_;
    DbWorker& db_;
    const ProgressionRules* rules_ = &BuiltInProgressionRules();
    const ProgressionClock* clock_ = &systemClock_;
    ProgressionClock systemClock_;
    std::unordered_map<std::uint64_t, Session> sessions_;
    std::unordered_map<std::string, std::uint64_t> sessionOfUser_;
    std::unordered_map<std::string, MatchEntry> matches_;
    std::unordered_map<std::string, std::string> rooms_;  // code -> match id
    std::unordered_map<std::string, JoinToken> joinTokens_;
    std::unordered_map<std::string, std::vector<std::uint64_t>> spectators_;  // match -> sessions
    std::unordered_map<std::string, std::string> displayNames_;  // user id -> display name
    std::vector<std::string> ended_;
    EndedMatchNotices endedNotices_;
    JournalBatch journal_{.Number = 1};  // open: what the next group commit stores
    std::uint64_t committed_ = 0;        // the last group commit stored
    std::uint64_t nextEntry_ = 1;        // the place of the next journal entry
    int journalInFlight_ = 0;            // group commits handed to storage, not yet stored
    Clock::time_point lastFlush_{};      // when the last group commit was handed over
    std::uint64_t keptFrom_ = 1;         // the journal entries before it are dropped
    std::function<void()> matchEndObserver_;
    MatchOwner* owner_ = nullptr;
    // The cosmetics and chat items of the users with a socket, read when it opens and kept
    // current by the store procedures.
    std::unordered_map<std::string, HeldItems> items_;
    std::vector<std::function<void(const std::string&)>> matchEndedObservers_;
    std::vector<std::function<void(const std::string&, const std::string&)>> seatGivenUpObservers_;
    Matchmaker matchmaker_;
    WordFilter chatFilter_;
    std::unordered_set<std::string> blocks_;  // blocker '\n' blocked
    // The operators' chat mutes, read from storage every few seconds: user id -> until.
    std::unordered_map<std::string, std::int64_t> chatMutes_;
    std::unordered_map<std::string, std::deque<Clock::time_point>> roomInvites_;
    std::unordered_map<std::string, std::deque<Clock::time_point>> friendRequests_;
    std::uint64_t nextSessionId_ = 1;
    std::int64_t tick_ = 0;
    int botNumber_ = 0;
    bool searchStatusesDue_ = false;  // a ticket left the queue since the last statuses
    HubFigures figures_;
};

}  // namespace velmora::server
