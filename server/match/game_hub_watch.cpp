/*
 * Lets a player watch a friend's running match. WatchMatch checks the request and the friendship
 * in storage, then AddSpectator applies the rules of the match and answers with a watching frame
 * followed by a snapshot. Spectated passes later match messages on to the spectators. The relation
 * is held twice, as Session::Watching and as session ids in spectators_, and the methods that
 * start or end watching must change both. A session watches one match at a time.
 */
#include <spdlog/spdlog.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "protocol/record_text.hpp"
#include "protocol/socket_messages.hpp"
#include "server/match/game_hub.hpp"
#include "server/match/match_data_envelope.hpp"
#include "server/social/friend_rules.hpp"

namespace velmora::server {
namespace {

namespace envelope = networking::envelope;

// ToBody returns JSON text, so it is parsed again to nest it as an object instead of a quoted
// string. The cid is added only if the request carried one, so the client can match the answer to
// its question.
std::shared_ptr<const std::string> WatchingFrame(const std::optional<std::string>& cid,
                                                 const networking::WatchedMatch& watched) {
    nlohmann::json frame = {{envelope::kWatching, nlohmann::json::parse(ToBody(watched))}};
    if (cid) frame[envelope::kCid] = *cid;
    return std::make_shared<const std::string>(frame.dump());
}

}  // namespace

void GameHub::WatchMatch(Session& session, const std::string* cid, const nlohmann::json& body) {
    networking::MatchWatchRequest request;
    try {
        request = networking::FromJson<networking::MatchWatchRequest>(body);
    } catch (const networking::RecordFormatError& error) {
        return SendError(session, cid, "invalid_argument", error.what());
    }
    // Refused before any storage work: an empty id names nobody, and watching oneself is not a
    // friendship.
    if (request.userId.empty() || request.userId == session.UserId) {
        return SendError(session, cid, "invalid_argument", "match_watch needs a friend's userId.");
    }
    // Friends only: both sides in storage, so that a block on either side (which ends the
    // friendship) refuses the watch before anything of the friend's match is told.
    db_.Submit([this, sessionId = session.Id, watcher = session.UserId, friendId = request.userId,
                answerCid = cid ? std::optional<std::string>(*cid)
                                : std::nullopt](Storage& storage) -> DbWorker::Continuation {
        const bool friends = storage.FriendState(watcher, friendId) == kFriends &&
                             storage.FriendState(friendId, watcher) == kFriends;
        return [this, sessionId, friendId, answerCid, friends] {
            // The session is found again by id, since the socket may have closed while storage was
            // working. This is also why the job captures ids and a copy of cid rather than the
            // session reference or the caller's pointer.
            const auto found = sessions_.find(sessionId);
            if (found == sessions_.end()) return;
            if (!friends) {
                return SendError(found->second, answerCid ? &*answerCid : nullptr, "not_friends",
                                 "You can watch only your friends.");
            }
            AddSpectator(sessionId, friendId, answerCid);
        };
    });
}

// Returns the first match found that has started, is not over, and has the user in a seat that was
// not released; null when there is none. The pointer leads into matches_, so it must not be kept
// past a change that removes the entry.
GameHub::MatchEntry* GameHub::RunningMatchOf(const std::string& userId) {
    for (auto& [id, entry] : matches_) {
        const AuthoritativeMatch& match = *entry.Match;
        if (match.Started() && !match.Over() && match.HasSeat(userId) && !match.Released(userId)) {
            return &entry;
        }
    }
    return nullptr;
}

void GameHub::AddSpectator(std::uint64_t sessionId, const std::string& friendId,
                           const std::optional<std::string>& answerCid) {
    // The session must exist, because at() throws otherwise; WatchMatch has just looked it up.
    Session& session = sessions_.at(sessionId);
    const std::string* cid = answerCid ? &*answerCid : nullptr;
    MatchEntry* entry = RunningMatchOf(friendId);
    if (entry == nullptr) {
        return SendError(session, cid, "match_not_found", "That friend is not in a running match.");
    }
    AuthoritativeMatch& match = *entry->Match;
    // A seated player is turned away even on another socket, since the test goes by user id and
    // not by session.
    if (match.HasSeat(session.UserId)) {
        return SendError(session, cid, "already_seated",
                         "You play in that match; join it instead of watching.");
    }
    for (const core::PlayerState& player : match.State().Players) {
        // A block in either direction between the watcher and any seated user refuses the watch,
        // not just one involving the friend. The message does not say who blocked whom.
        if (!player.UserId.empty() &&
            (Blocks(player.UserId, session.UserId) || Blocks(session.UserId, player.UserId))) {
            return SendError(session, cid, "watch_refused", "You cannot watch that match.");
        }
    }
    // Asked again on the socket that watches it: the answer and a fresh snapshot only.
    if (session.Watching != match.Id()) {
        // No list means no spectators yet. With a limit of 20, a count of 19 admits the newcomer
        // as the twentieth and a count of 20 refuses.
        const auto list = spectators_.find(match.Id());
        const int count = list != spectators_.end() ? static_cast<int>(list->second.size()) : 0;
        if (count >= config_.SpectatorsPerMatch) {
            return SendError(session, cid, "spectators_full",
                             "The match has as many spectators as it allows (at most " +
                                 std::to_string(config_.SpectatorsPerMatch) +
                                 " may watch). Try again later.");
        }
        // Leaves the previous match only after every refusal has been passed, so a failed request
        // keeps the old watch. The count above stays right, because this session was not in the
        // new match's list.
        StopWatching(session);
        // The seats and the other spectators hear the new count before the newcomer's
        // snapshot, which carries it.
        match.SetSpectators(count + 1);
        // Listed only after SetSpectators has run, so a frame that Spectated sends out during that
        // call cannot reach the newcomer ahead of its watching answer.
        spectators_[match.Id()].push_back(sessionId);
        session.Watching = match.Id();
    }
    // Read once and used for both frames, so the answer and the snapshot are sent under the same
    // commit state.
    const bool uncommitted = Uncommitted(*entry);
    Send(session,
         WatchingFrame(answerCid,
                       networking::WatchedMatch{.matchId = match.Id(),
                                                .userId = friendId,
                                                .size = match.Size(),
                                                .spectators = match.Spectators(),
                                                .cardCommitment = match.CardCommitment()}),
         false, uncommitted);
    Send(session, MatchDataFrame(match.Id(), OpCode::Snapshot, match.SnapshotJson()), false,
         uncommitted);
    spdlog::info("event=match_watch match={} user={} spectators={}", match.Id(), session.UserId,
                 match.Spectators());
}

// Does nothing for a session that is not watching, so callers need not check first.
void GameHub::StopWatching(Session& session) {
    if (session.Watching.empty()) return;
    // Clears the session's side and keeps the id, which is still needed to find the list and the
    // match.
    const std::string matchId = std::exchange(session.Watching, {});
    const auto list = spectators_.find(matchId);
    if (list == spectators_.end()) return;
    std::erase(list->second, session.Id);
    // The number is read before the list may be erased, as erasing invalidates the iterator. Empty
    // lists are removed, so spectators_ holds no entry for a match whose last spectator left this
    // way.
    const int left = static_cast<int>(list->second.size());
    if (left == 0) spectators_.erase(list);
    if (const auto entry = matches_.find(matchId); entry != matches_.end()) {
        entry->second.Match->SetSpectators(left);
    }
}

// Clears both sides for the whole match at once, without announcing new counts. Sessions that are
// already gone are skipped.
void GameHub::DropSpectators(const std::string& matchId) {
    const auto list = spectators_.find(matchId);
    if (list == spectators_.end()) return;
    for (const std::uint64_t id : list->second) {
        if (const auto session = sessions_.find(id); session != sessions_.end()) {
            session->second.Watching.clear();
        }
    }
    spectators_.erase(list);
}

// Returns true when the request was refused and answered, in which case the caller must stop.
// Watching one match does not block requests about another.
bool GameHub::RefuseSpectator(Session& session, const std::string* cid,
                              const std::string& matchId) {
    if (session.Watching.empty() || session.Watching != matchId) return false;
    SendError(session, cid, "spectator",
              "You are watching this match: a spectator cannot play, chat or take a seat.");
    return true;
}

void GameHub::Spectated(const AuthoritativeMatch& match, OpCode opCode, const std::string& body,
                        bool soon) {
    const auto list = spectators_.find(match.Id());
    // Leaves before building the frame, so a match without spectators costs one lookup here.
    if (list == spectators_.end() || list->second.empty()) return;
    const auto entry = matches_.find(match.Id());
    const bool uncommitted = entry != matches_.end() && Uncommitted(entry->second);
    // Built once and shared by pointer among the spectators, rather than written again for each.
    const auto frame = MatchDataFrame(match.Id(), opCode, body);
    for (const std::uint64_t id : list->second) {
        if (const auto session = sessions_.find(id); session != sessions_.end()) {
            Send(session->second, frame, soon, uncommitted);
        }
    }
}

}  // namespace velmora::server
