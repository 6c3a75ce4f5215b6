/*
 * Decides whether a player report may name its match, by looking for the reporter and the target
 * among the seats of the running match or, failing that, of its stored result.
 */
#include "server/social/report_rules.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "server/common/api_error.hpp"

namespace velmora::server {
namespace {

// No stored result gives nullopt, which the caller turns into match_not_found. Text that does not
// parse, or has no seats, gives an empty list, which ends in not_in_match.
std::optional<std::vector<std::string>> StoredSeats(MatchStorage& storage,
                                                    const std::string& matchId) {
    const auto result = storage.MatchResultText(matchId);
    if (!result) return std::nullopt;
    const auto summary = nlohmann::json::parse(*result, nullptr, false);
    std::vector<std::string> users;
    if (!summary.is_object() || !summary.contains("seats")) return users;
    for (const auto& seat : summary["seats"]) {
        const auto id = seat.find("userId");
        if (id != seat.end() && id->is_string()) users.push_back(id->get<std::string>());
    }
    return users;
}

}  // namespace

void RequireReportSeats(MatchStorage& storage,
                        const std::optional<std::vector<std::string>>& running,
                        const PlayerReport& report) {
    const auto seats = running ? running : StoredSeats(storage, report.MatchId);
    if (!seats) throw ApiError::NotFound("match_not_found", "No match has that id.");
    const auto sat = [&](const std::string& userId) {
        return std::find(seats->begin(), seats->end(), userId) != seats->end();
    };
    // The reporter is checked first, so someone who did not play gets the same 403 whichever
    // target they name.
    if (!sat(report.ReporterId)) {
        throw ApiError(403, "not_in_match", "You can report only players of your own matches.");
    }
    if (!sat(report.TargetUserId)) {
        throw ApiError::NotFound("target_not_in_match",
                                 "The reported player did not play in that match.");
    }
}

}  // namespace velmora::server
