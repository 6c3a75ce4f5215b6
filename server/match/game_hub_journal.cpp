#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>

#include "server/common/unix_time.hpp"
#include "server/match/game_hub.hpp"
#include "server/match/match_results.hpp"

namespace velmora::server {
namespace {

// A match's whole state is written again after this many journal entries, and once its
// oldest entry lags this far behind the journal's end.
constexpr int kEntriesPerState = 64;
constexpr std::uint64_t kJournalLag = 50000;

void StoreWrites(Storage& storage, const JournalBatch& batch, std::int64_t now) {
    for (const JournalWrite& write : batch.Writes) {
        if (write.State.empty()) continue;
        if (write.Full) {
            storage.SaveMatchState(write.MatchId, write.State, now);
            storage.AppendMoves(write.MatchId, write.FirstMove, write.Moves);
        } else {
            storage.AppendMatchEntry(write.Entry, write.MatchId, write.State, write.FirstMove,
                                     write.Moves);
        }
    }
    if (batch.DropBelow > 0) storage.DropMatchEntries(batch.DropBelow);
}

// The stored status of an ended match whose result is not recorded.
const char* EndStatus(const MatchResult& result) {
    return result.Reason == "abandoned" ? "abandoned" : "finished";
}

void StopUnstored() {
    spdlog::critical("event=journal_not_stored");
    std::abort();
}

}  // namespace

JournalWrite& GameHub::WriteOf(const std::string& matchId, MatchEntry& entry) {
    if (entry.JournalBatch != journal_.Number) {
        entry.JournalBatch = journal_.Number;
        entry.JournalWrite = journal_.Writes.size();
        journal_.Writes.push_back(JournalWrite{.MatchId = matchId});
    }
    return journal_.Writes[entry.JournalWrite];
}

void GameHub::Persist(const AuthoritativeMatch& match, const std::string* move) {
    const auto entry = matches_.find(match.Id());
    if (entry == matches_.end()) return;
    JournalWrite& write = WriteOf(match.Id(), entry->second);
    if (move == nullptr) return;
    if (write.Moves.empty()) write.FirstMove = match.MoveCount();
    write.Moves.push_back(*move);
    figures_.MoveApplied(journal_.MoveArrivals);
}

void GameHub::Send(Session& session, std::shared_ptr<const std::string> frame, bool soon,
                   bool uncommitted) {
    if (!uncommitted && session.Held == 0) {
        return soon ? session.Link->SendSoon(std::move(frame))
                    : session.Link->Send(std::move(frame));
    }
    ++session.Held;
    journal_.Frames.push_back(HeldFrame{session.Id, std::move(frame), soon});
}

void GameHub::AfterStored(std::function<void()> then) {
    journal_.After.push_back(std::move(then));
}

void GameHub::Ended(const AuthoritativeMatch& match, MatchResult& result) {
    spdlog::info("event=match_end match={} reason={} winner={} moves={}", match.Id(), result.Reason,
                 result.WinnerColor, result.Moves);
    HubFigures::Count(figures_.MatchEnds, result.Reason);
    // The final state goes whole with the end, in the same transaction.
    Persist(match, nullptr);
    const auto entry = matches_.find(match.Id());
    if (entry != matches_.end()) entry->second.StoreWhole = true;
    JournalEnd end{.MatchId = match.Id(),
                   .Result = result,
                   // A match that never started has no result to record (a forfeit decides
                   // only its game).
                   .Record = match.Started(),
                   .Owned = owner_ != nullptr && owner_->Owns(match.Id()),
                   .OwnerEnd = {.MatchId = match.Id(),
                                .Reason = result.Reason,
                                .Started = match.Started(),
                                .Now = clock_->Now()}};
    end.Result.PrivateRoom = entry != matches_.end() && !entry->second.RoomCode.empty();
    for (const SeatResult& seat : result.Seats) {
        if (seat.Won && !seat.ServerBot) end.OwnerEnd.WinnerUserId = seat.UserId;
    }
    for (const core::PlayerState& player : match.State().Players) {
        end.OwnerEnd.FinishedPawns.emplace_back(player.UserId, player.FinishedPawns);
    }
    journal_.Ends.push_back(std::move(end));
}

void GameHub::GaveUp(const AuthoritativeMatch& match, MatchResult& result,
                     const std::string& userId) {
    spdlog::info("event=seat_given_up match={} user={} turns={}", match.Id(), userId, result.Turns);
    // The state that releases the seat goes whole in the same transaction as the loss.
    Persist(match, nullptr);
    const auto entry = matches_.find(match.Id());
    if (entry != matches_.end()) entry->second.StoreWhole = true;
    JournalGaveUp gaveUp{.MatchId = match.Id(), .UserId = userId, .Result = result};
    gaveUp.Result.PrivateRoom = entry != matches_.end() && !entry->second.RoomCode.empty();
    journal_.GaveUps.push_back(std::move(gaveUp));
}

void GameHub::GaveUpStored(const JournalGaveUp& gaveUp) {
    const auto entry = matches_.find(gaveUp.MatchId);
    if (entry != matches_.end()) entry->second.Match->AnnounceGaveUp(gaveUp.UserId, gaveUp.Result);
    // Their own end is on its way: the match is no longer theirs, so their socket neither
    // hears it nor speaks to it.
    const auto owner = sessionOfUser_.find(gaveUp.UserId);
    if (owner != sessionOfUser_.end()) sessions_.at(owner->second).Matches.erase(gaveUp.MatchId);
}

void GameHub::CommitSoon() {
    constexpr std::chrono::microseconds kSpacing{300};
    if (journalInFlight_ > 0 || journal_.Empty()) return;
    const Clock::time_point now = Clock::now();
    if (now - lastFlush_ < kSpacing) return;
    lastFlush_ = now;
    FlushJournal();
}

void GameHub::FlushJournal() {
    if (journal_.Empty()) return;
    auto batch = std::make_shared<JournalBatch>(std::move(journal_));
    journal_ = JournalBatch{.Number = batch->Number + 1};
    for (JournalWrite& write : batch->Writes) {
        // A match that ended and was swept since keeps its stored end.
        const auto entry = matches_.find(write.MatchId);
        if (entry == matches_.end()) continue;
        MatchEntry& match = entry->second;
        write.Full = match.Match->StoreChange(
            write.State, match.StoreWhole || match.Entries >= kEntriesPerState);
        match.StoreWhole = false;
        if (write.Full) {
            match.FirstEntry = 0;
            match.Entries = 0;
            if (!match.Moves.empty()) {
                std::move(write.Moves.begin(), write.Moves.end(), std::back_inserter(match.Moves));
                write.Moves = std::move(match.Moves);
                write.FirstMove = match.MovesFirst;
                match.Moves.clear();
            }
        } else {
            write.Entry = nextEntry_++;
            if (match.Entries++ == 0) match.FirstEntry = write.Entry;
            if (match.Moves.empty()) match.MovesFirst = write.FirstMove;
            match.Moves.insert(match.Moves.end(), write.Moves.begin(), write.Moves.end());
        }
    }
    // States, moves and held frames are one job: when its transaction cannot commit, the
    // frames would show what storage does not hold, so the server stops instead and a
    // restart resumes from what was stored.
    db_.Submit(
        [this, batch](Storage& storage) -> DbWorker::Continuation {
            StoreWrites(storage, *batch, UnixNow());
            return [this, batch] { JournalCommitted(*batch); };
        },
        StopUnstored);
    ++journalInFlight_;
    const MatchPayouts payouts{config_.MatchWinCoins, config_.MatchPlayCoins};
    const RewardLimits limits{config_.MinRewardedTurns, config_.PairMatchesPerDay};
    // Losses of surrenders first: their ends leave before the end of a match that this
    // batch also ends.
    for (JournalGaveUp& entry : batch->GaveUps) {
        auto gaveUp = std::make_shared<JournalGaveUp>(std::move(entry));
        db_.Submit(
            [this, gaveUp, payouts, limits, rules = rules_,
             now = clock_->Now()](Storage& storage) -> DbWorker::Continuation {
                RecordSurrender(storage, gaveUp->MatchId, gaveUp->Result, gaveUp->UserId, UnixNow(),
                                payouts, MatchProgression{rules, now, limits});
                return [this, gaveUp] { GaveUpStored(*gaveUp); };
            },
            // A loss that cannot be recorded undoes only itself; the player still gets their
            // end, without gains.
            [this, gaveUp, unrecorded = gaveUp->Result] {
                spdlog::error("event=seat_given_up_not_stored match={} user={}", gaveUp->MatchId,
                              gaveUp->UserId);
                gaveUp->Result = unrecorded;
                GaveUpStored(*gaveUp);
            });
    }
    batch->GaveUps.clear();
    // Each end is a job of its own in the same transaction, so that a result that cannot be
    // recorded undoes only itself; the match is then closed without it and its end
    // announced without gains.
    for (JournalEnd& entry : batch->Ends) {
        auto end = std::make_shared<JournalEnd>(std::move(entry));
        db_.Submit(
            [this, end, payouts, limits, rules = rules_,
             owner = owner_](Storage& storage) -> DbWorker::Continuation {
                const std::int64_t now = UnixNow();
                if (end->Record) {
                    RecordMatchResult(storage, end->MatchId, end->Result, now, payouts,
                                      MatchProgression{rules, end->OwnerEnd.Now, limits});
                } else {
                    storage.FinishMatch(end->MatchId, EndStatus(end->Result), "", now);
                }
                if (end->Owned) end->OwnerStored = owner->RecordEnd(storage, end->OwnerEnd);
                return [this, end] { EndStored(*end); };
            },
            [this, end, unrecorded = end->Result] {
                spdlog::error("event=match_result_not_stored match={}", end->MatchId);
                end->Result = unrecorded;
                end->OwnerStored = nullptr;
                db_.Submit(
                    [this, end](Storage& storage) -> DbWorker::Continuation {
                        storage.FinishMatch(end->MatchId, EndStatus(end->Result), "", UnixNow());
                        return [this, end] { EndStored(*end); };
                    },
                    StopUnstored);
            });
    }
    batch->Ends.clear();
}

void GameHub::TrimJournal() {
    std::uint64_t kept = nextEntry_;
    for (auto& [id, entry] : matches_) {
        if (entry.FirstEntry == 0) continue;
        if (entry.FirstEntry + kJournalLag < nextEntry_ && !entry.StoreWhole) {
            entry.StoreWhole = true;
            WriteOf(id, entry);
        }
        kept = std::min(kept, entry.FirstEntry);
    }
    // A whole state written by an open or running batch commits before this drop does.
    if (kept >= keptFrom_ + kEntriesPerState * 16) {
        journal_.DropBelow = kept;
        keptFrom_ = kept;
    }
}

void GameHub::JournalCommitted(JournalBatch& batch) {
    committed_ = batch.Number;
    --journalInFlight_;
    for (HeldFrame& held : batch.Frames) {
        const auto session = sessions_.find(held.SessionId);
        if (session == sessions_.end()) continue;
        --session->second.Held;
        ClientLink& link = *session->second.Link;
        held.Soon ? link.SendSoon(std::move(held.Frame)) : link.Send(std::move(held.Frame));
    }
    figures_.BatchReleased(batch.MoveArrivals);
    for (const auto& then : batch.After) then();
    CommitSoon();
}

void GameHub::EndStored(JournalEnd& end) {
    const auto entry = matches_.find(end.MatchId);
    if (entry != matches_.end()) entry->second.Match->AnnounceEnd(end.Result);
    if (end.OwnerStored) end.OwnerStored();
    ended_.push_back(end.MatchId);
    if (matchEndObserver_) matchEndObserver_();
    for (const auto& observer : matchEndedObservers_) observer(end.MatchId);
    Sweep();
}

}  // namespace velmora::server
