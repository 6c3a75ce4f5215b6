#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/match/authoritative_match.hpp"
#include "server/match/match_owner.hpp"

namespace velmora::server {

// A match's change as one group commit stores it, with the moves applied since the last one.
struct JournalWrite {
    std::string MatchId{};
    std::string State{};      // the whole state or a journal entry, written when the batch goes
    bool Full = false;        // State is the whole state
    std::uint64_t Entry = 0;  // the entry's place in the journal
    int FirstMove = 0;        // sequence number of Moves[0]
    std::vector<std::string> Moves{};
};

// A match's end, recorded in the same transaction as the batch's states.
struct JournalEnd {
    std::string MatchId{};
    MatchResult Result{};  // the transaction writes the seats' gains into it
    bool Record = false;   // the match started: the profiles take the result
    bool Owned = false;    // its owner records the end too
    OwnedMatchEnd OwnerEnd{};
    std::function<void()> OwnerStored{};  // what the owner runs once the end is committed
};

// A surrender in a match that goes on: that player's loss, recorded in the same transaction
// as the batch's states, before their own end leaves.
struct JournalGaveUp {
    std::string MatchId{};
    std::string UserId{};
    MatchResult Result{};  // the transaction writes the player's gains into it
};

// A socket frame that shows something of the batch, sent once the batch has committed.
struct HeldFrame {
    std::uint64_t SessionId = 0;
    std::shared_ptr<const std::string> Frame;
    bool Soon = false;  // may wait to travel with the next frame (ClientLink::SendSoon)
};

// What the hub changed in its matches since the last group commit, and what waits for that
// commit: nothing a client is shown leaves the server before the state that it shows is
// stored, so a restart resumes every match where its players last saw it.
struct JournalBatch {
    std::uint64_t Number = 0;
    std::vector<JournalWrite> Writes{};
    std::vector<JournalEnd> Ends{};
    std::vector<JournalGaveUp> GaveUps{};
    std::vector<HeldFrame> Frames{};
    std::vector<std::function<void()>> After{};  // run once the batch has committed
    std::uint64_t DropBelow = 0;  // journal entries before it are held by stored states
    // When the players' moves it holds arrived, for the move latency.
    std::vector<std::chrono::steady_clock::time_point> MoveArrivals{};

    bool Empty() const {
        return Writes.empty() && Ends.empty() && GaveUps.empty() && Frames.empty() && After.empty();
    }
};

}  // namespace velmora::server
