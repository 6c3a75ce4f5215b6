/*
 * Adds up the hub's counters and times player moves. MoveApplied notes a move's arrival in the
 * list kept with its batch, and BatchReleased later turns that list into latencies.
 */
#include "server/match/hub_figures.hpp"

#include <nlohmann/json.hpp>

namespace velmora::server {

void HubFigures::Count(Counts& counts, std::string_view key) {
    // The map compares without a std::string, so a string is created only for a key seen for the
    // first time.
    const auto found = counts.find(key);
    if (found != counts.end()) return void(++found->second);
    counts.emplace(std::string(key), 1);
}

void HubFigures::CountMatchError(std::string_view body) {
    // Parsing without exceptions turns bad JSON into a non-object value, which is counted as
    // "unknown".
    const auto parsed = nlohmann::json::parse(body, nullptr, false);
    const auto code = parsed.is_object() ? parsed.find("code") : parsed.end();
    Count(MatchErrors, code != parsed.end() && code->is_string() ? code->get<std::string>()
                                                                 : std::string("unknown"));
}

void HubFigures::MoveApplied(std::vector<Clock::time_point>& batchArrivals) {
    ++MovesApplied;
    if (Arrived != Clock::time_point{}) batchArrivals.push_back(Arrived);
}

void HubFigures::BatchReleased(const std::vector<Clock::time_point>& batchArrivals) {
    if (batchArrivals.empty()) return;
    // One clock reading serves the whole batch, since its moves are released together.
    const Clock::time_point now = Clock::now();
    for (const Clock::time_point arrived : batchArrivals) MoveLatency.Record(now - arrived);
}

}  // namespace velmora::server
