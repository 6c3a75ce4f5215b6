#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>

namespace velmora::networking {

// The matchmaker region of a two-letter country code; "global" for none or an unlisted one.
std::string ResolveRegion(std::string_view country);

// Escapes a value for the matchmaker query: backslashes doubled, spaces preceded by one.
std::string EscapeQueryValue(std::string_view value);

// The ranked skill window (±) of a widening stage; -1 from stage 3 on (any skill).
int SkillWindowForStage(int stage);

// Seconds to wait before each widening stage after the first ticket: ranked 8, 8, 10;
// casual 6 (a re-queue with the same query).
std::span<const double> WideningWaits(bool ranked);

struct MatchmakerStage {
    std::string query;
    // The skill window the stage reports: -1 for casual stages and for ranked stage 3.
    int window = -1;
    std::map<std::string, std::string> stringProperties;
    std::map<std::string, double> numericProperties;
};

// The ticket of one stage of a search.
MatchmakerStage BuildMatchmakerStage(std::string_view mode, bool ranked, int rating,
                                     std::string_view region, int stage);

}  // namespace velmora::networking
