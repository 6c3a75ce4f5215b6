/*
 * Turns the tournament rules text into a checked TournamentRules and computes opening times from
 * it. LoadTournamentRules picks the file or the built-in text, and both go through
 * ParseTournamentRules, so they meet the same checks. ReadSchedule fills the times of day in
 * strictly ascending order, which LatestOpeningAtOrBefore depends on when it searches backwards.
 */
#include "server/tournaments/tournament_rules.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "server/progression/built_in_rules.hpp"
#include "server/progression/rules_reader.hpp"

namespace velmora::server {
namespace {

constexpr int kMaxCapacity = 256;

bool PowerOfTwo(std::int64_t value) {
    // A power of two shares no bit with the number below it: 8 & 7 is 0, while 12 & 11 is 8. Zero
    // would pass that test, hence the first condition.
    return value > 0 && (value & (value - 1)) == 0;
}

// "HH:MM" as seconds after midnight; -1 when it is not a time of day.
int TimeOfDay(const std::string& text) {
    // The length is checked first, so the fixed positions read below exist.
    if (text.size() != 5 || text[2] != ':') return -1;
    for (const std::size_t i : {0u, 1u, 3u, 4u}) {
        if (text[i] < '0' || text[i] > '9') return -1;
    }
    const int hours = (text[0] - '0') * 10 + (text[1] - '0');
    const int minutes = (text[3] - '0') * 10 + (text[4] - '0');
    if (hours > 23 || minutes > 59) return -1;
    // "18:30" gives 18 * 3600 + 30 * 60 = 66600.
    return hours * 3600 + minutes * 60;
}

void ReadSchedule(TournamentRules& rules, const RulesReader& read) {
    const RulesReader schedule(read.Require("schedule"), read.File(), "schedule");
    const std::string opens = schedule.Text("opens", true);
    if (opens == "after_completion") {
        rules.Schedule = TournamentSchedule::AfterCompletion;
    } else if (opens == "when_full") {
        rules.Schedule = TournamentSchedule::WhenFull;
    } else if (opens == "at_times") {
        rules.Schedule = TournamentSchedule::AtTimes;
    } else {
        schedule.Refuse("schedule.opens", "must be after_completion, when_full or at_times");
    }
    // The other schedules never read `times`, so TimesOfDay stays empty for them.
    if (rules.Schedule != TournamentSchedule::AtTimes) return;
    const nlohmann::json& times = schedule.Array("times");
    for (std::size_t i = 0; i < times.size(); ++i) {
        const std::string field = "schedule.times[" + std::to_string(i) + "]";
        const int seconds = times[i].is_string() ? TimeOfDay(times[i].get<std::string>()) : -1;
        if (seconds < 0) schedule.Refuse(field, "must be a time of day HH:MM (UTC)");
        // Equal times are refused too, so a list such as 08:00, 08:00 does not load.
        if (!rules.TimesOfDay.empty() && seconds <= rules.TimesOfDay.back()) {
            schedule.Refuse(field, "must be after the time before");
        }
        rules.TimesOfDay.push_back(seconds);
    }
}

}  // namespace

std::int64_t TournamentRules::LatestOpeningAtOrBefore(std::int64_t now) const {
    if (TimesOfDay.empty()) return 0;
    // Rounds down for negative times as well: -1 gives day -1, where plain division would give 0.
    const std::int64_t day = now >= 0 ? now / 86400 : (now - 86399) / 86400;
    // Yesterday is searched too, for the hours before today's first opening. With 08:00 and 20:00
    // set and now at 01:00, both of today's times lie ahead and yesterday's 20:00 is returned.
    for (std::int64_t d = day; d >= day - 1; --d) {
        for (auto it = TimesOfDay.rbegin(); it != TimesOfDay.rend(); ++it) {
            const std::int64_t at = d * 86400 + *it;
            if (at <= now) return at;
        }
    }
    return 0;
}

TournamentRules ParseTournamentRules(std::string_view text, const std::string& name) {
    const std::string file = "tournament rules " + name;
    const nlohmann::json root = ParseRulesFile(text, file);
    const RulesReader read(root, file, "");
    TournamentRules rules;
    rules.Version = static_cast<int>(read.Integer("version", 1, INT32_MAX));
    const nlohmann::json* active = read.Find("active");
    if (active && !active->is_boolean()) read.Refuse("active", "must be true or false");
    // A missing `active` counts as true; only an explicit false turns tournaments off.
    rules.Active = !active || active->get<bool>();
    rules.Title = read.Text("title", true);
    const std::int64_t capacity = read.Integer("capacity", 4, kMaxCapacity);
    // Knockout rounds halve the field, so 8 entrants play 4, 2 and 1 games with nobody left over.
    if (!PowerOfTwo(capacity)) read.Refuse("capacity", "must be a power of two from 4 to 256");
    rules.Capacity = static_cast<int>(capacity);
    rules.EntryCoins = read.Integer("entryCoins", 0, kMaxRuleAmount);
    rules.ChampionCoins = read.Integer("championCoins", 0, kMaxRuleAmount);
    rules.ChampionGems = read.Integer("championGems", 0, kMaxRuleAmount);
    rules.ResultDisplaySeconds = static_cast<int>(read.Integer("resultDisplaySeconds", 0, 86400));
    rules.JoinTimeoutSeconds = static_cast<int>(read.Integer("joinTimeoutSeconds", 1, 3600));
    ReadSchedule(rules, read);
    return rules;
}

TournamentRules LoadTournamentRules(const std::filesystem::path& file) {
    if (file.empty()) return ParseTournamentRules(BuiltInRules().Tournament, "(built in)");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("tournament rules " + file.string() + ": (file): cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return ParseTournamentRules(text.str(), file.string());
}

}  // namespace velmora::server
