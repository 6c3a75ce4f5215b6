#include "server/storage/move_runs.hpp"

#include <algorithm>

#include "server/storage/journal_entries.hpp"

namespace velmora::server {

std::string JoinMoveRun(const std::vector<std::string>& moves) {
    std::string run;
    for (const std::string& move : moves) {
        if (!run.empty()) run += '\n';
        run += move;
    }
    return run;
}

void SplitMoveRun(const std::string& run, std::vector<std::string>& moves) {
    for (std::size_t start = 0; start <= run.size();) {
        const std::size_t end = std::min(run.find('\n', start), run.size());
        moves.push_back(run.substr(start, end - start));
        start = end + 1;
    }
}

void ActiveMatchReader::AddMatch(std::string id, std::string state) {
    indexOf_.emplace(id, matches_.size());
    matches_.push_back(StoredMatch{std::move(id), std::move(state)});
    entries_.emplace_back();
    runs_.emplace_back();
}

void ActiveMatchReader::AddEntry(const std::string& matchId, std::string entry, int firstMove,
                                 std::string moves) {
    const auto it = indexOf_.find(matchId);
    if (it == indexOf_.end()) return;
    entries_[it->second].push_back(std::move(entry));
    runs_[it->second].emplace_back(firstMove, std::move(moves));
}

std::vector<StoredMatch> ActiveMatchReader::ActiveMatches() && {
    for (std::size_t i = 0; i < matches_.size(); ++i) {
        if (entries_[i].empty()) continue;
        std::vector<bool> applied;
        matches_[i].State = ApplyJournalEntries(matches_[i].State, entries_[i], applied);
        for (std::size_t e = 0; e < applied.size(); ++e) {
            if (applied[e] && !runs_[i][e].second.empty()) {
                matches_[i].MoveRuns.push_back(std::move(runs_[i][e]));
            }
        }
    }
    return std::move(matches_);
}

}  // namespace velmora::server
