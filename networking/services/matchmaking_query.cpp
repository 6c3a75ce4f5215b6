/*
 * Turns a player's mode, rating, country and queue into the properties and query text of a
 * matchmaking ticket. A ranked search starts with a narrow skill window that widens by stage until
 * the skill condition disappears; a casual search has none. The functions keep no state, so the
 * caller counts the stages and waits between them.
 */
#include "networking/services/matchmaking_query.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "ui/text_rules.hpp"

namespace velmora::networking {

namespace {

struct RegionCountries {
    std::string_view region;
    std::string_view countries;  // two-letter codes separated by spaces
};

constexpr std::array<RegionCountries, 8> kRegions{{
    {"europe", "AT BE CH DE DK ES FI FR GB GR IE IT NL NO PL PT RO SE"},
    {"mena", "AE BH DZ EG IQ JO KW LB LY MA OM PS QA SA TN YE"},
    {"south_asia", "BD IN LK NP PK"},
    {"southeast_asia", "ID MY PH SG TH VN"},
    {"east_asia", "CN HK JP KR TW"},
    {"north_america", "CA MX US"},
    {"south_america", "AR BR CL CO PE"},
    {"oceania", "AU NZ"},
}};

// Ranked stages 1, 2 and 3 thus begin 8, 16 and 26 seconds after the first ticket, counting the
// waits alone.
constexpr std::array<double, 3> kRankedWaits{8, 8, 10};
constexpr std::array<double, 1> kCasualWaits{6};

bool ListsCountry(std::string_view countries, std::string_view code) {
    // Codes start at positions 0, 3, 6 and so on, so the step of 3 skips the space and never
    // matches across two codes. The list must keep exactly one space between codes.
    for (std::size_t at = 0; at + 2 <= countries.size(); at += 3) {
        if (countries.substr(at, 2) == code) return true;
    }
    return false;
}

}  // namespace

std::string ResolveRegion(std::string_view country) {
    // " de " becomes "DE" and resolves to "europe".
    const std::string code = ToUpperAscii(TrimWhiteSpace(country));
    if (code.size() == 2) {
        for (const auto& entry : kRegions) {
            if (ListsCountry(entry.countries, code)) return std::string(entry.region);
        }
    }
    return "global";
}

std::string EscapeQueryValue(std::string_view value) {
    std::string escaped;
    escaped.reserve(value.size());
    for (char c : value) {
        if (c == '\\') {
            escaped += "\\\\";
        } else if (c == ' ') {
            escaped += "\\ ";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

int SkillWindowForStage(int stage) {
    switch (stage) {
        case 0:
            return 75;
        case 1:
            return 150;
        case 2:
            return 300;
        default:
            return -1;
    }
}

// The spans view arrays with static storage, so they stay valid after the return.
std::span<const double> WideningWaits(bool ranked) {
    if (ranked) return kRankedWaits;
    return kCasualWaits;
}

MatchmakerStage BuildMatchmakerStage(std::string_view mode, bool ranked, int rating,
                                     std::string_view region, int stage) {
    MatchmakerStage result;
    const std::string_view queue = ranked ? "ranked" : "casual";
    result.stringProperties = {{"mode", std::string(mode)},
                               {"queue", std::string(queue)},
                               {"ranked", ranked ? "true" : "false"},
                               {"region", std::string(region)}};
    result.numericProperties = {{"skill", static_cast<double>(rating)}};

    std::string query = "+properties.mode:" + EscapeQueryValue(mode) +
                        " +properties.queue:" + std::string(queue) + " ";
    // The region term has no leading plus, unlike mode, queue and skill, and carries a ^3 suffix;
    // "global" in any letter case adds no term.
    if (ToUpperAscii(region) != "GLOBAL") {
        query += "properties.region:" + EscapeQueryValue(region) + "^3 ";
    }
    if (ranked) result.window = SkillWindowForStage(stage);
    // Rating 50 at stage 0 gives a window of 75 and the bounds 0 and 125, since the lower one is
    // held at zero. A window of -1 adds no skill term.
    if (result.window > 0) {
        query += fmt::format("+properties.skill:>={} +properties.skill:<={}",
                             std::max(0, rating - result.window), rating + result.window);
    }
    const std::string trimmed = TrimWhiteSpace(query);
    result.query = trimmed.empty() ? "*" : trimmed;
    return result;
}

}  // namespace velmora::networking
