#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/storage/match_storage.hpp"

namespace velmora::server {

// A run of moves is one row keyed by its first move's number, the moves separated by line
// feeds (a move is a JSON object, which never holds a raw line feed): one row per flush
// instead of one per move.
std::string JoinMoveRun(const std::vector<std::string>& moves);
// Appends the moves of a stored run to `moves`.
void SplitMoveRun(const std::string& run, std::vector<std::string>& moves);

// The running matches as both backends read them: their stored states, then their journal
// entries in the order written, which ActiveMatches applies to them.
class ActiveMatchReader {
  public:
    void AddMatch(std::string id, std::string state);
    // An entry of a match not added is one that ended: skipped.
    void AddEntry(const std::string& matchId, std::string entry, int firstMove, std::string moves);
    std::vector<StoredMatch> ActiveMatches() &&;

  private:
    std::vector<StoredMatch> matches_;
    std::unordered_map<std::string, std::size_t> indexOf_;
    std::vector<std::vector<std::string>> entries_;
    std::vector<std::vector<std::pair<int, std::string>>> runs_;
};

}  // namespace velmora::server
