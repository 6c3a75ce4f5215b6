/*
 * Connects client sockets, the matchmaker, rooms and running matches. A socket message passes the
 * rate check, waits until the user's items are read, is dispatched by its kind, and ends in a
 * reply or a call on a match; what a match sends goes out through Deliver. Sessions and matches
 * refer to each other by id and are looked up again where one may be gone. Ended matches are
 * removed by Sweep after a message, a closed session or a tick, so references to them stay usable
 * until then. Tick drives match clocks, token expiry, bot filling and delayed search statuses.
 */
#include "server/match/game_hub.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "core/bot_difficulty_name.hpp"
#include "protocol/record_keys.hpp"
#include "protocol/record_text.hpp"
#include "protocol/socket_messages.hpp"
#include "server/common/secure_random.hpp"
#include "server/common/unix_time.hpp"
#include "server/match/match_data_envelope.hpp"
#include "server/match/match_results.hpp"
#include "server/match/rpc_answers.hpp"
#include "server/match/socket_envelope.hpp"
#include "server/match/store_answer.hpp"

namespace velmora::server {
namespace {

using networking::KeyOf;
using networking::MatchDataMessage;
using networking::ToBody;
using nlohmann::json;
namespace envelope = networking::envelope;

constexpr std::string_view kMatchIdKey = KeyOf(&MatchDataMessage::matchId);
constexpr std::string_view kTokenKey = KeyOf(&networking::MatchmakerMatched::token);
constexpr std::string_view kTicketKey = KeyOf(&networking::MatchmakerTicket::ticket);

// 31 characters, without the easily confused I, L, O, 0 and 1; six of them give about 888 million
// codes.
constexpr std::string_view kRoomAlphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
constexpr int kRoomCodeLength = 6;
// Mutes set by the operator's tool reach the chat within this many ticks (5 s).
constexpr std::int64_t kChatMuteReadTicks = 5 * kTicksPerSecond;

// An unknown mode has 0 seats. AddTicket relies on this: its counts are at least 2, so they can't
// equal 0 and the ticket is refused.
int SeatsForMode(const std::string& mode) {
    if (mode == "one_vs_one") return 2;
    if (mode == "four_player" || mode == "teams_2v2") return 4;
    return 0;
}

// Builds the envelope as text: kind "x" with body {} and no cid gives {"x":{}}. The cid comes from
// the client and is escaped by dump(); kind and body are pasted as they are, so kind must need no
// escaping and body must be complete JSON. The shared pointer lets one frame serve several
// receivers.
std::shared_ptr<const std::string> Frame(const std::string* cid, std::string_view kind,
                                         const std::string& body) {
    std::string frame = "{";
    if (cid != nullptr) {
        AppendKey(frame, envelope::kCid);
        frame += json(*cid).dump();
        frame += ',';
    }
    frame += '"';
    frame += kind;
    frame += "\":";
    frame += body;
    frame += '}';
    return std::make_shared<const std::string>(std::move(frame));
}

// The pointer leads into body and is valid only while body lives unchanged. A field of another
// type counts as absent, which is why JoinMatch first checks the client seed with NotAString.
const std::string* StringField(const json& body, std::string_view key) {
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

// The refusal of a field that is present but not a string, in the words of the record
// readers; empty when the field is a string or absent.
std::string NotAString(const json& body, std::string_view kind, std::string_view key) {
    const auto it = body.find(key);
    if (it == body.end() || it->is_string()) return {};
    // For kind k and key x holding 5 this reads: k field "x": expected string, got number.
    return std::string(kind) + " field \"" + std::string(key) + "\": expected string, got " +
           it->type_name();
}

}  // namespace

GameHub::GameHub(const ServerConfig& config, DbWorker& db)
    : config_(config), db_(db), chatFilter_(config.ChatMaskedWords) {}

// An empty name removes the entry, which DisplayNameOf reports in the same way as a user it never
// knew: as an empty string.
void GameHub::RememberDisplayName(const std::string& userId, const std::string& displayName) {
    if (displayName.empty()) {
        displayNames_.erase(userId);
    } else {
        displayNames_[userId] = displayName;
    }
}

std::string GameHub::DisplayNameOf(const std::string& userId) const {
    const auto found = displayNames_.find(userId);
    return found != displayNames_.end() ? found->second : std::string();
}

MatchSettings GameHub::SettingsFor(bool reserved) const {
    MatchSettings settings;
    settings.TurnSeconds = config_.TurnSeconds;
    settings.ReconnectGraceSeconds = config_.ReconnectGraceSeconds;
    settings.AllAwaySeconds = config_.AllAwaySeconds;
    settings.SeedSeconds = config_.SeedSeconds;
    // A strength that names no difficulty falls back to Normal instead of failing.
    settings.BotStrength =
        core::BotDifficultyFromKey(config_.BotStrength).value_or(core::BotDifficulty::Normal);
    // A match with reserved seats waits for its expected players for the join timeout; an open
    // room uses the limit for empty rooms.
    settings.AbandonSeconds = reserved ? config_.JoinTimeoutSeconds : config_.RoomEmptySeconds;
    settings.ReservedSeats = reserved;
    settings.ChatMessages = config_.ChatMessages;
    settings.ChatWindowSeconds = config_.ChatWindowSeconds;
    settings.CardHooks = config_.CardHooks;
    // The settings point at the hub's own filter, so no match may use them after the hub is gone.
    settings.ChatFilter = &chatFilter_;
    return settings;
}

void GameHub::RestoreMatches(const std::vector<StoredMatch>& stored) {
    for (const StoredMatch& record : stored) {
        // The try is inside the loop, so one record that can't be restored is logged and the rest
        // still load.
        try {
            auto match = AuthoritativeMatch::Restore(record.State, SettingsFor(true), *this);
            spdlog::info("event=match_restored match={}", match->Id());
            // Copied first because an assignment evaluates its right side before its left: by the
            // time matches_[match->Id()] was evaluated, match would already have been moved from
            // and null.
            const std::string id = match->Id();
            matches_[id] = MatchEntry{std::move(match), {}};
        } catch (const std::exception& error) {
            spdlog::error("event=match_restore_failed match={} error=\"{}\"", record.Id,
                          error.what());
        }
    }
}

// Reserved selects which abandon limit applies. Rooms pass no seats and reserved false; FormMatch
// passes the full seating and true.
AuthoritativeMatch& GameHub::CreateMatch(const std::string& mode, bool ranked, bool reserved,
                                         std::vector<SeatAssignment> seats) {
    std::string id = "m_" + RandomHex(12);
    auto match = std::make_unique<AuthoritativeMatch>(id, mode, ranked, SettingsFor(reserved),
                                                      std::move(seats), *this);
    // Moving the unique_ptr into the map doesn't move the match itself, so this reference stays
    // good.
    AuthoritativeMatch& created = *match;
    matches_[id] = MatchEntry{std::move(match), {}};
    // Stored before its id leaves the server, so that it can be joined after a restart.
    Persist(created, nullptr);
    spdlog::info("event=match_created match={} mode={} ranked={}", id, mode, ranked);
    return created;
}

// Creates a casual two-seat match under an id chosen by the caller. It starts from the reserved
// settings, then replaces the abandon limit with joinSeconds and turns on the forfeit for absent
// players.
void GameHub::CreateOwnedMatch(const std::string& id, std::vector<SeatAssignment> seats,
                               int joinSeconds) {
    MatchSettings settings = SettingsFor(true);
    settings.AbandonSeconds = joinSeconds;
    settings.ForfeitWhenAbsent = true;
    // Overwrites whatever display name the caller put in the seat with the one the hub remembers,
    // or with an empty one.
    for (SeatAssignment& seat : seats) seat.DisplayName = DisplayNameOf(seat.UserId);
    matches_[id] = MatchEntry{std::make_unique<AuthoritativeMatch>(
                                  id, "one_vs_one", false, settings, std::move(seats), *this),
                              {}};
    Persist(*matches_[id].Match, nullptr);
    spdlog::info("event=match_created match={} mode=one_vs_one owned=true", id);
}

RoomInfo GameHub::CreateRoom(const std::string& mode) {
    std::string code;
    // Draws again until the code is free, since reusing a live code would redirect that room to
    // the new match.
    do {
        code = RandomFromAlphabet(kRoomAlphabet, kRoomCodeLength);
    } while (rooms_.count(code) != 0);
    AuthoritativeMatch& match = CreateMatch(mode, false, false, {});
    // The code is stored in both directions: rooms_ finds the match by code, and the entry's copy
    // lets Sweep free the code when the match ends.
    matches_[match.Id()].RoomCode = code;
    rooms_[code] = match.Id();
    return RoomInfo{code, match.Id(), false, mode, match.Size(), match.CardCommitment()};
}

std::optional<RoomInfo> GameHub::FindRoom(std::string_view code) const {
    const auto it = rooms_.find(std::string(code));
    if (it == rooms_.end()) return std::nullopt;
    const auto entry = matches_.find(it->second);
    // A code whose match is gone still answers with code and match id; the other fields keep their
    // defaults.
    if (entry == matches_.end()) return RoomInfo{it->first, it->second};
    const AuthoritativeMatch& match = *entry->second.Match;
    return RoomInfo{it->first,    it->second,   !match.HasOpenSeat(),
                    match.Mode(), match.Size(), match.CardCommitment()};
}

// A match that is over counts as not seated even while its entry still waits for Sweep.
bool GameHub::IsSeated(const std::string& matchId, const std::string& userId) const {
    const auto it = matches_.find(matchId);
    return it != matches_.end() && !it->second.Match->Over() && it->second.Match->HasSeat(userId);
}

// Gives the player's team only while they are seated in a running match and haven't surrendered.
// ForwardMatchData compares the answer before and after a surrender to see whether the seat was
// given up.
std::optional<int> GameHub::VoiceTeamOf(const std::string& matchId,
                                        const std::string& userId) const {
    if (!IsSeated(matchId, userId)) return std::nullopt;
    const AuthoritativeMatch& match = *matches_.at(matchId).Match;
    const auto color = match.ColorOf(userId);
    if (!color) return std::nullopt;
    const core::PlayerState* player =
        match.State().GetPlayer(static_cast<core::PlayerColor>(*color));
    if (!player || player->Surrendered) return std::nullopt;
    return player->Team;
}

std::uint64_t GameHub::OpenSession(ClientLink& link, const TokenClaims& user) {
    // A user has one session at a time: a new socket replaces the older one.
    if (const auto old = sessionOfUser_.find(user.UserId); old != sessionOfUser_.end()) {
        const std::uint64_t oldId = old->second;
        // The link is taken out first because CloseSession destroys the session that holds it.
        // Closing the link last means that a CloseSession for the old id coming back from it finds
        // nothing and returns.
        ClientLink* oldLink = sessions_.at(oldId).Link;
        CloseSession(oldId);
        oldLink->Close(1000, "replaced");
    }
    const std::uint64_t id = nextSessionId_++;
    Session& session = sessions_[id];
    session.Id = id;
    session.Link = &link;
    session.UserId = user.UserId;
    session.Username = user.Username;
    // The bucket starts full, so a new client can send its opening messages in one burst.
    session.Tokens = config_.SocketBurst;
    session.LastRefill = session.DropWindowStart = Clock::now();
    sessionOfUser_[user.UserId] = id;
    // The callbacks capture the session id rather than a reference, because the session may close
    // before the read is done; ItemsRead then finds no session and drops the result. A user
    // without an account gets empty items.
    db_.Submit(
        [this, id, userId = user.UserId](Storage& storage) -> DbWorker::Continuation {
            const auto account = storage.FindAccount(userId);
            HeldItems items;
            if (account) items = HeldItemsOf(*account, storage.OwnedItems(userId));
            return [this, id, items = std::move(items)] { ItemsRead(id, items); };
        },
        [this, id, userId = user.UserId] {
            spdlog::warn("event=equipped_not_read user={}", userId);
            // A failed read still has to be reported, or the session's messages would wait
            // forever.
            ItemsRead(id, std::nullopt);
        });
    spdlog::debug("event=socket_open user={}", user.UserId);
    DeliverStoredNotifications(user.UserId);
    return id;
}

// Undoes all that the session took part in: match connections, watching, the matchmaker and the
// user's entry. An unknown id is ignored, so closing twice does no harm.
void GameHub::CloseSession(std::uint64_t sessionId) {
    const auto it = sessions_.find(sessionId);
    if (it == sessions_.end()) return;
    Session& session = it->second;
    for (const std::string& matchId : session.Matches) {
        if (auto match = matches_.find(matchId); match != matches_.end()) {
            match->second.Match->Disconnect(session.UserId);
        }
    }
    StopWatching(session);
    // Noted now, because the session is destroyed before the flag is used.
    const bool searching = !session.TicketId.empty();
    matchmaker_.RemoveSession(sessionId);
    // The user's entry and items go only if they still belong to this session, so that a late
    // close can't remove those of a newer one.
    if (auto owner = sessionOfUser_.find(session.UserId);
        owner != sessionOfUser_.end() && owner->second == sessionId) {
        sessionOfUser_.erase(owner);
        items_.erase(session.UserId);
    }
    spdlog::debug("event=socket_closed user={}", session.UserId);
    sessions_.erase(it);
    // The remaining searchers are told at the next tick, not here.
    searchStatusesDue_ = searchStatusesDue_ || searching;
    // A disconnect may have ended a match. The session is already erased, so its set of matches
    // isn't being walked while Sweep edits such sets.
    Sweep();
}

void GameHub::CloseAll(int code, const std::string& reason) {
    // The links are copied out first: a close that leads back to CloseSession would erase from
    // sessions_ in the middle of the loop.
    std::vector<ClientLink*> links;
    for (auto& [id, session] : sessions_) links.push_back(session.Link);
    for (ClientLink* link : links) link->Close(code, reason);
}

// Shows is the match whose state the body reveals, or null when it reveals none. Whether that
// match has uncommitted changes is passed on to Send with the frame.
void GameHub::Reply(Session& session, const std::string* cid, std::string_view kind,
                    const std::string& body, const MatchEntry* shows) {
    Send(session, Frame(cid, kind, body), false, shows != nullptr && Uncommitted(*shows));
}

void GameHub::SendError(Session& session, const std::string* cid, std::string_view code,
                        std::string_view message) {
    HubFigures::Count(figures_.SocketErrors, code);
    Reply(session, cid, envelope::kError,
          ToBody(
              networking::SocketError{.code = std::string(code), .message = std::string(message)}));
}

// A token bucket: each message costs one token, and elapsed time adds tokens up to the burst size.
// At 10 messages per second, half a second adds 5 tokens. After a false result the session may
// have been destroyed, so the caller must not touch it again.
bool GameHub::Admit(std::uint64_t sessionId, Session& session) {
    const auto now = Clock::now();
    const double elapsed = std::chrono::duration<double>(now - session.LastRefill).count();
    // Moved on for refused messages too, or the same time would be credited again with the next
    // one.
    session.LastRefill = now;
    session.Tokens = std::min<double>(config_.SocketBurst,
                                      session.Tokens + elapsed * config_.SocketMessagesPerSecond);
    if (session.Tokens >= 1.0) {
        session.Tokens -= 1.0;
        return true;
    }
    // The window is checked only when a message is dropped: the first drop more than 10 s after
    // the window began starts a new count.
    if (now - session.DropWindowStart > std::chrono::seconds(10)) {
        session.DropWindowStart = now;
        session.Dropped = 0;
    }
    // With a limit of 100, the 101st drop within one window closes the socket.
    if (++session.Dropped > config_.SocketFloodDisconnect) {
        spdlog::warn("event=socket_flood user={}", session.UserId);
        // Saved before CloseSession destroys the session; close code 1008 means a policy
        // violation.
        ClientLink* link = session.Link;
        CloseSession(sessionId);
        link->Close(1008, "message flood");
        return false;
    }
    // At most one error a second, so that a flood isn't answered message for message.
    if (now - session.LastRateError >= std::chrono::seconds(1)) {
        session.LastRateError = now;
        SendError(session, nullptr, "rate_limited", "Too many messages.");
    }
    return false;
}

void GameHub::OnSocketMessage(std::uint64_t sessionId, std::string_view text) {
    const auto found = sessions_.find(sessionId);
    if (found == sessions_.end()) return;
    Session& session = found->second;
    if (!Admit(sessionId, session)) return;
    // Messages that arrive before the items are read are kept in order, as copies, because text is
    // only a view. They have paid their token here, so ItemsRead handles them without calling
    // Admit again.
    if (!session.ItemsRead) {
        session.Waiting.emplace_back(text);
        return;
    }
    // The arrival time is set only while this message is handled and cleared afterwards, so that
    // work outside it isn't measured from it.
    figures_.Arrived = Clock::now();
    HandleMessage(sessionId, session, text);
    figures_.Arrived = {};
}

// Opens the session for messages and handles the ones that waited. No items means that the read
// failed: ItemsOfUser then gives empty ones unless SetItems has stored some.
void GameHub::ItemsRead(std::uint64_t sessionId, std::optional<HeldItems> items) {
    const auto found = sessions_.find(sessionId);
    if (found == sessions_.end()) return;
    Session& session = found->second;
    // Items the store procedures set since the read are newer than it.
    if (items) items_.emplace(session.UserId, std::move(*items));
    session.ItemsRead = true;
    // Moved to a local queue, because handling a message may destroy the session while the loop
    // still runs.
    std::deque<std::string> waiting = std::move(session.Waiting);
    for (const std::string& text : waiting) {
        // A message may close the socket; the rest of its messages go with it.
        const auto open = sessions_.find(sessionId);
        if (open == sessions_.end()) return;
        HandleMessage(sessionId, open->second, text);
    }
}

void GameHub::HandleMessage(std::uint64_t sessionId, Session& session, std::string_view text) {
    // Match data in the form this reader accepts skips the general JSON parsing; everything else
    // falls through. Absent data becomes an empty payload.
    if (const auto matchData = ReadMatchDataEnvelope(text)) {
        ForwardMatchData(session, matchData->Cid ? &*matchData->Cid : nullptr, matchData->MatchId,
                         matchData->OpCode,
                         matchData->Data ? *matchData->Data : std::string_view());
        return Sweep();
    }
    const SocketEnvelope message = ReadSocketEnvelope(text);
    const std::string* cid = message.Cid ? &*message.Cid : nullptr;
    if (!message.Refusal.empty()) {
        // No Sweep is needed here, since a refused envelope hasn't reached any match.
        return SendError(session, cid, "invalid_argument", message.Refusal);
    }
    const std::string_view kind = message.Kind;
    const json* body = &message.Body;
    // Match data that the first reader didn't take still arrives here and ends in the same
    // ForwardMatchData.
    if (kind == envelope::kMatchDataSend) {
        SendMatchData(session, cid, *body);
    } else if (kind == envelope::kMatchJoin) {
        JoinMatch(session, cid, *body);
    } else if (kind == envelope::kMatchSeed) {
        GiveSeed(session, cid, *body);
    } else if (kind == envelope::kMatchLeave) {
        LeaveMatch(session, cid, *body);
    } else if (kind == envelope::kMatchWatch) {
        WatchMatch(session, cid, *body);
    } else if (kind == envelope::kMatchmakerAdd) {
        AddTicket(sessionId, session, cid, *body);
    } else if (kind == envelope::kMatchmakerRemove) {
        RemoveTicket(sessionId, session, cid, *body);
    } else if (kind == envelope::kPing) {
        Reply(session, cid, envelope::kPong, std::string(networking::kEmptyBody));
    } else {
        SendError(session, cid, "invalid_argument", "Unknown message kind.");
    }
    // Runs after the handler has finished with its match, so that a match ended by this message is
    // removed only now.
    Sweep();
}

// Finds the match by token or id, seats or reseats the user, then replies and sends the welcome.
// Each refusal is answered and leaves the session's set of matches as it was.
void GameHub::JoinMatch(Session& session, const std::string* cid, const json& body) {
    // Checked before a matchmaker token is spent, so that the refused join can be sent again.
    if (const std::string refusal = NotAString(body, envelope::kMatchJoin, envelope::kClientSeed);
        !refusal.empty()) {
        return SendError(session, cid, "invalid_argument", refusal);
    }
    std::string matchId;
    // A token wins over a matchId when both are sent.
    if (const std::string* token = StringField(body, kTokenKey)) {
        const auto it = joinTokens_.find(*token);
        // Another user's token gets the same answer as an unknown one, and stays usable for its
        // owner.
        if (it == joinTokens_.end() || it->second.UserId != session.UserId) {
            return SendError(session, cid, "token_expired", "Unknown or used matchmaker token.");
        }
        matchId = it->second.MatchId;
        // A token works once; a later rejoin goes by matchId.
        joinTokens_.erase(it);
    } else if (const std::string* id = StringField(body, kMatchIdKey)) {
        matchId = *id;
    } else {
        return SendError(session, cid, "invalid_argument", "match_join needs matchId or token.");
    }
    if (RefuseSpectator(session, cid, matchId)) return;
    const auto entry = matches_.find(matchId);
    if (entry == matches_.end() || entry->second.Match->Over()) {
        // A player who was away when the match ended learns its end before the refusal.
        if (auto end = endedNotices_.Take(matchId, session.UserId)) {
            Send(session, MatchDataFrame(matchId, OpCode::MatchEnded, *end), false, false);
        }
        return SendError(session, cid, "match_not_found", "No running match has that id.");
    }
    AuthoritativeMatch& match = *entry->second.Match;
    const std::string* clientSeed = StringField(body, envelope::kClientSeed);
    const auto status = match.Join(
        session.UserId, session.Username, DisplayNameOf(session.UserId),
        clientSeed != nullptr ? std::optional<std::string_view>(*clientSeed) : std::nullopt);
    if (status == AuthoritativeMatch::JoinStatus::Full) {
        return SendError(session, cid, "match_full", "Every seat of the match is taken.");
    }
    if (status == AuthoritativeMatch::JoinStatus::Over) {
        return SendError(session, cid, "match_not_found", "No running match has that id.");
    }
    if (status == AuthoritativeMatch::JoinStatus::Released) {
        // Their own end again, for a client that missed it, before the refusal.
        if (const std::string end = match.ReleasedEndBody(session.UserId); !end.empty()) {
            session.Link->Send(MatchDataFrame(matchId, OpCode::MatchEnded, end));
        }
        return SendError(session, cid, "match_not_found", "You surrendered in that match.");
    }
    // Deliver skips sessions that lack the match in this set, so it must be added before Welcome.
    session.Matches.insert(matchId);
    // Sent before Welcome, so that the client gets the answer to its join ahead of the match's own
    // messages. A user without a color is shown as -1.
    Reply(session, cid, envelope::kMatch,
          ToBody(
              networking::JoinedMatch{.matchId = matchId,
                                      .self = {.userId = session.UserId,
                                               .username = session.Username,
                                               .color = match.ColorOf(session.UserId).value_or(-1)},
                                      .size = match.Size(),
                                      .cardCommitment = match.CardCommitment(),
                                      .started = match.Started()}),
          &entry->second);
    const bool rejoined = status == AuthoritativeMatch::JoinStatus::Rejoined;
    spdlog::info("event=match_join match={} user={} rejoin={}", matchId, session.UserId, rejoined);
    // The items are handed to the match before Welcome, so it already has them when it greets the
    // player.
    const HeldItems& items = ItemsOfUser(session.UserId);
    match.SetEquipped(session.UserId, items.Equipped);
    match.SetChatItems(session.UserId, items.ChatItems);
    match.Welcome(session.UserId, rejoined);
}

GameHub::HeldItems GameHub::HeldItemsOf(const Account& account,
                                        const std::vector<OwnedItem>& owned) {
    const networking::StoreResponse answer = StoreAnswer(account, owned);
    return {.Equipped = EquippedOf(account.Equipped), .ChatItems = ChatItemsOf(answer)};
}

// Read when the socket opened, before any of its messages is handled; empty when the read
// failed.
const GameHub::HeldItems& GameHub::ItemsOfUser(const std::string& userId) const {
    // Static, because the function returns a reference that must outlive the call.
    static const HeldItems kNone;
    const auto known = items_.find(userId);
    return known != items_.end() ? known->second : kNone;
}

// Stores newly set items and passes them to the matches the user's session has joined. Without a
// session nothing is kept, since the next OpenSession reads the items from storage.
void GameHub::SetItems(const std::string& userId, const networking::EquippedSnapshot& equipped,
                       const OwnedChatItems& chatItems) {
    const auto session = sessionOfUser_.find(userId);
    if (session == sessionOfUser_.end()) return;
    // Overwrites, while ItemsRead only fills a gap; together they keep a slow read from undoing a
    // newer change.
    items_.insert_or_assign(userId, HeldItems{equipped, chatItems});
    for (const std::string& matchId : sessions_.at(session->second).Matches) {
        if (auto entry = matches_.find(matchId); entry != matches_.end()) {
            entry->second.Match->SetEquipped(userId, equipped);
            entry->second.Match->SetChatItems(userId, chatItems);
        }
    }
}

// Passes a client seed to a match this session has joined; the match decides whether it is still
// accepted.
void GameHub::GiveSeed(Session& session, const std::string* cid, const json& body) {
    networking::MatchSeedRequest request;
    try {
        request = networking::FromJson<networking::MatchSeedRequest>(body);
    } catch (const networking::RecordFormatError& error) {
        return SendError(session, cid, "invalid_argument", error.what());
    }
    const auto entry = matches_.find(request.matchId);
    if (session.Matches.count(request.matchId) == 0 || entry == matches_.end()) {
        return SendError(session, cid, "not_in_match", "Join the match first.");
    }
    using enum AuthoritativeMatch::SeedStatus;
    switch (entry->second.Match->GiveSeed(session.UserId, request.clientSeed)) {
        // The reply names the match, so Send learns whether the accepted seed is part of a change
        // not yet committed.
        case Accepted:
            return Reply(session, cid, envelope::kOk, std::string(networking::kEmptyBody),
                         &entry->second);
        case Invalid:
            return SendError(session, cid, "invalid_argument",
                             "clientSeed must be 0 to 64 lower-case hexadecimal digits.");
        case Started:
            return SendError(session, cid, "seed_closed",
                             "The match has started: its client seeds are final.");
        case NotSeated:
            return SendError(session, cid, "not_in_match", "Join the match first.");
    }
}

// Leaving only disconnects the player from the match; it isn't a surrender. The reply is ok even
// for a match the session wasn't in, so repeating the request does no harm.
void GameHub::LeaveMatch(Session& session, const std::string* cid, const json& body) {
    const std::string* matchId = StringField(body, kMatchIdKey);
    if (matchId == nullptr) {
        return SendError(session, cid, "invalid_argument", "match_leave needs matchId.");
    }
    if (session.Watching == *matchId) StopWatching(session);
    if (session.Matches.erase(*matchId) != 0) {
        if (auto entry = matches_.find(*matchId); entry != matches_.end()) {
            entry->second.Match->Disconnect(session.UserId);
        }
    }
    Reply(session, cid, envelope::kOk, std::string(networking::kEmptyBody));
}

void GameHub::SendMatchData(Session& session, const std::string* cid, const json& body) {
    try {
        const MatchDataMessage message = ReadMatchDataSend(body);
        ForwardMatchData(session, cid, message.matchId, message.opCode, message.data);
    } catch (const networking::RecordFormatError& error) {
        SendError(session, cid, "invalid_argument", error.what());
    }
}

// The common end of both match data paths. The session must have joined the match on this socket;
// holding a seat in it isn't enough.
void GameHub::ForwardMatchData(Session& session, const std::string* cid, const std::string& matchId,
                               std::int64_t opCode, std::string_view payload) {
    if (RefuseSpectator(session, cid, matchId)) return;
    const auto entry = matches_.find(matchId);
    if (session.Matches.count(matchId) == 0 || entry == matches_.end()) {
        return SendError(session, cid, "not_in_match", "Join the match first.");
    }
    AuthoritativeMatch& match = *entry->second.Match;
    // The optional is tested for presence, not for its value, so team 0 counts as having a voice
    // team.
    const bool voiced = opCode == static_cast<std::int64_t>(OpCode::Surrender) &&
                        VoiceTeamOf(matchId, session.UserId);
    // This may end the match, but its entry stays until HandleMessage calls Sweep, so match can
    // still be used below.
    match.HandleMessage(session.UserId, opCode, payload);
    // A match that this surrender ended closes its voice room as a whole.
    if (voiced && !match.Over() && !VoiceTeamOf(matchId, session.UserId)) {
        for (const auto& observer : seatGivenUpObservers_) observer(matchId, session.UserId);
    }
}

// Replaces the session's search with a new ticket. It is fully parsed and checked before the old
// one is removed, so a bad request leaves the running search alone.
void GameHub::AddTicket(std::uint64_t sessionId, Session& session, const std::string* cid,
                        const json& body) {
    MatchmakerTicket ticket;
    try {
        auto request = networking::FromJson<networking::MatchmakerAddRequest>(body);
        ticket.Query = MatchmakerQuery::Parse(request.query);
        ticket.MinCount = request.minCount;
        ticket.MaxCount = request.maxCount;
        ticket.Properties.Strings.insert(request.stringProperties.begin(),
                                         request.stringProperties.end());
        ticket.Properties.Numbers.insert(request.numericProperties.begin(),
                                         request.numericProperties.end());
    } catch (const std::exception& error) {
        return SendError(session, cid, "invalid_argument", error.what());
    }
    const auto mode = ticket.Properties.Strings.find("mode");
    const std::string modeName =
        mode != ticket.Properties.Strings.end() ? mode->second : "one_vs_one";
    // Since the maximum must equal the mode's seats, one_vs_one accepts only 2 to 2, and
    // four_player a minimum of 2 to 4 with a maximum of 4.
    if (ticket.MinCount < 2 || ticket.MaxCount > 4 || ticket.MinCount > ticket.MaxCount ||
        SeatsForMode(modeName) != ticket.MaxCount) {
        return SendError(session, cid, "invalid_argument",
                         "minCount and maxCount must fit the mode's seats (2 or 4).");
    }
    if (!session.TicketId.empty()) matchmaker_.Remove(session.TicketId, sessionId);
    ticket.Id = RandomHex(12);
    ticket.UserId = session.UserId;
    ticket.Username = session.Username;
    ticket.SessionId = sessionId;
    ticket.QueuedAt = SearchQueuedAt(session, ticket);
    // Set before the ticket is queued: Add may complete a group at once, and FormMatch clears this
    // field only when it equals the ticket's id.
    session.TicketId = ticket.Id;
    session.FoundSent = 0;
    // Sent before Add, so that the client knows its ticket id before a matchmaker_matched message
    // can name it.
    Reply(session, cid, envelope::kMatchmakerTicket,
          ToBody(networking::MatchmakerTicket{.ticket = ticket.Id}));
    if (auto group = matchmaker_.Add(std::move(ticket))) {
        FormMatch(*group, 0);
    } else {
        SendSearchStatuses();
    }
}

// Answers ok whether or not the ticket was still queued, so a cancel that arrives after the match
// was formed isn't an error.
void GameHub::RemoveTicket(std::uint64_t sessionId, Session& session, const std::string* cid,
                           const json& body) {
    const std::string* ticket = StringField(body, kTicketKey);
    if (ticket == nullptr) {
        return SendError(session, cid, "invalid_argument", "matchmaker_remove needs ticket.");
    }
    const bool removed = matchmaker_.Remove(*ticket, sessionId);
    // An older ticket id must not clear the search that has replaced it.
    if (session.TicketId == *ticket) {
        session.TicketId.clear();
        session.SearchLeftAt = tick_;
    }
    Reply(session, cid, envelope::kOk, std::string(networking::kEmptyBody));
    searchStatusesDue_ = searchStatusesDue_ || removed;
}

// Turns a group of tickets into a ranked or casual match, with botSeats bots after the players,
// and gives each player a join token. The group must not be empty: its first ticket sets mode and
// queue for all.
void GameHub::FormMatch(const std::vector<MatchmakerTicket>& group, int botSeats) {
    const MatchmakerTicket& first = group.front();
    const auto mode = first.Properties.Strings.find("mode");
    const auto queue = first.Properties.Strings.find("queue");
    const std::string modeName =
        mode != first.Properties.Strings.end() ? mode->second : "one_vs_one";
    const bool ranked = queue != first.Properties.Strings.end() && queue->second == "ranked";
    std::vector<SeatAssignment> seats;
    networking::MatchmakerMatched matched;
    for (const MatchmakerTicket& ticket : group) {
        seats.push_back(
            SeatAssignment{ticket.UserId, ticket.Username, false, DisplayNameOf(ticket.UserId)});
        matched.users.push_back({.userId = ticket.UserId, .username = ticket.Username});
    }
    for (int i = 0; i < botSeats; ++i) {
        // The counter runs on across matches, so two bots get different user ids even when their
        // matches run at the same time.
        const std::string number = std::to_string(++botNumber_);
        seats.push_back(SeatAssignment{"bot_" + number, "Bot " + number, true});
        matched.users.push_back({.userId = seats.back().UserId, .username = seats.back().Username});
    }
    // Created before any token is made, because the tokens and messages carry its id and card
    // commitment.
    AuthoritativeMatch& match = CreateMatch(modeName, ranked, true, std::move(seats));
    matched.matchId = match.Id();
    matched.cardCommitment = match.CardCommitment();
    for (const MatchmakerTicket& ticket : group) {
        const std::string token = RandomHex(16);
        // The expiry is a tick number, widened to 64 bits before multiplying so that a long
        // setting can't overflow int. Tick drops the token once that tick is reached.
        joinTokens_[token] =
            JoinToken{match.Id(), ticket.UserId,
                      tick_ + std::int64_t{config_.MatchmakerTokenSeconds} * kTicksPerSecond};
        const auto session = sessions_.find(ticket.SessionId);
        // A player whose socket is gone keeps the seat but can't be told of it.
        if (session == sessions_.end()) continue;
        // Cleared only if this ticket is still the session's current search.
        if (session->second.TicketId == ticket.Id) {
            session->second.TicketId.clear();
            session->second.SearchKey.clear();
        }
        // One message object is reused: the user list and match stay, while ticket, token and self
        // are replaced for each receiver, so no player is sent another's token.
        matched.ticket = ticket.Id;
        matched.token = token;
        matched.self = {.userId = ticket.UserId, .username = ticket.Username};
        Reply(session->second, nullptr, envelope::kMatchmakerMatched, ToBody(matched),
              &matches_.at(match.Id()));
    }
    SendSearchStatuses();
}

// Sends a match's message to those of the given users who have an open session that has joined
// this match; the others are skipped without an error.
void GameHub::Deliver(const AuthoritativeMatch& match, const std::vector<std::string>& userIds,
                      OpCode opCode, const std::string& body, const std::string* actor) {
    if (opCode == OpCode::MatchError) figures_.CountMatchError(body);
    std::shared_ptr<const std::string> frame;
    bool uncommitted = false;
    for (const std::string& userId : userIds) {
        const auto owner = sessionOfUser_.find(userId);
        if (owner == sessionOfUser_.end()) continue;
        Session& session = sessions_.at(owner->second);
        if (session.Matches.count(match.Id()) == 0) continue;
        // Built for the first actual receiver and shared by the rest, so a message that nobody can
        // get costs no frame.
        if (!frame) {
            frame = MatchDataFrame(match.Id(), opCode, body);
            const auto entry = matches_.find(match.Id());
            uncommitted = entry != matches_.end() && Uncommitted(entry->second);
        }
        // The first flag is true for receivers other than the acting player, and false for all
        // when no actor is given.
        Send(session, frame, actor != nullptr && *actor != userId, uncommitted);
    }
}

// Removes the ended matches with all that refers to them: room code, session entries and
// spectators. It must not run while a caller still holds a reference to a match or walks matches_.
void GameHub::Sweep() {
    for (const std::string& id : ended_) {
        const auto entry = matches_.find(id);
        // An id listed twice is found gone the second time.
        if (entry == matches_.end()) continue;
        if (!entry->second.RoomCode.empty()) rooms_.erase(entry->second.RoomCode);
        // Kept here, not when the match ends: its end body is whole only once the result
        // is recorded and the end announced.
        std::vector<std::string> away;
        for (const core::PlayerState& player : entry->second.Match->State().Players) {
            // An empty user id is a seat that nobody holds.
            if (!player.UserId.empty() && !player.Connected) away.push_back(player.UserId);
        }
        endedNotices_.Add(id, entry->second.Match->EndBody(), std::move(away));
        for (const core::PlayerState& player : entry->second.Match->State().Players) {
            const auto owner = sessionOfUser_.find(player.UserId);
            // Takes the id out of the players' open sessions, so that no later lookup starts from
            // a match that is gone.
            if (owner != sessionOfUser_.end()) sessions_.at(owner->second).Matches.erase(id);
        }
        // Done while the match's entry still exists.
        DropSpectators(id);
        matches_.erase(entry);
    }
    ended_.clear();
}

// One step of the hub's clock. Matches advance first, then tokens expire, then waiting searches
// are filled with bots, and ended matches are removed last.
void GameHub::Tick() {
    ++tick_;
    // True once in every kChatMuteReadTicks ticks.
    if (tick_ % kChatMuteReadTicks == 1) ReadChatMutes();
    // A match that ends in this loop stays in the map until the Sweep below; erasing it here would
    // invalidate the loop's iterator.
    for (auto& [id, entry] : matches_) entry.Match->Tick();
    TrimJournal();
    for (auto it = joinTokens_.begin(); it != joinTokens_.end();) {
        it = it->second.ExpiresAt <= tick_ ? joinTokens_.erase(it) : std::next(it);
    }
    // Zero or less turns this bot fill off.
    if (config_.FourPlayerBotFillSeconds > 0) {
        const std::int64_t wait = std::int64_t{config_.FourPlayerBotFillSeconds} * kTicksPerSecond;
        // Each call takes one group out of the queue, so it repeats until none is left. At tick
        // 1000 with a wait of 300 ticks, the cutoff passed is 700.
        for (auto group = matchmaker_.TakeWaitingGroup("four_player", tick_ - wait); !group.empty();
             group = matchmaker_.TakeWaitingGroup("four_player", tick_ - wait)) {
            // Three waiting players in a match of four get one bot.
            const int bots = group.front().MaxCount - static_cast<int>(group.size());
            FormMatch(group, bots);
        }
    }
    if (config_.BotFillSeconds > 0) {
        const std::int64_t wait = std::int64_t{config_.BotFillSeconds} * kTicksPerSecond;
        for (MatchmakerTicket& ticket : matchmaker_.TakeWaitingCasual(tick_ - wait)) {
            // Each of these tickets gets a match of its own: the player and bots in all other
            // seats, so one bot for two seats and three for four.
            const int bots = ticket.MaxCount - 1;
            FormMatch({std::move(ticket)}, bots);
        }
    }
    // Removals are told at the tick, so that a ticket queued again at once (a client widening
    // its search) changes nothing the others are shown.
    if (std::exchange(searchStatusesDue_, false)) SendSearchStatuses();
    Sweep();
}

// Counts by state, not by map size, because ended matches may still be waiting for Sweep.
std::size_t GameHub::RunningMatchCount() const {
    return static_cast<std::size_t>(
        std::count_if(matches_.begin(), matches_.end(),
                      [](const auto& entry) { return !entry.second.Match->Over(); }));
}

}  // namespace velmora::server
