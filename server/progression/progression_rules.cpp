/*
 * Turns six JSON texts into one ProgressionRules value and answers questions about it, such as the
 * missions of a day or the multipliers in force. ParseProgressionRules runs one reader function
 * per text in a fixed order; each fills its own part of the shared struct and stops with an
 * exception at the first bad field, so a caller gets complete rules or none. Item rewards need a
 * second pass after parsing, ResolveRewardItems, because their kinds come from the store
 * catalogue. The built-in rules get that pass here, while rules loaded from a folder leave it to
 * the caller.
 */
#include "server/progression/progression_rules.hpp"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <unordered_set>

#include "server/economy/store_catalog.hpp"
#include "server/progression/built_in_rules.hpp"
#include "server/progression/rules_reader.hpp"

namespace velmora::server {
namespace {

using nlohmann::json;
using Reader = RulesReader;

// Gives the path used in error messages, counted from zero: At("tiers", 2) is "tiers[2]", the
// third tier.
std::string At(std::string_view array, std::size_t index) {
    return std::string(array) + "[" + std::to_string(index) + "]";
}

void ReadLogin(ProgressionRules& rules, const json& root, const std::string& file) {
    const Reader read(root, file, "");
    const json& days = read.Array("days");
    if (days.size() != 7) read.Refuse("days", "must hold the coins of 7 days");
    for (std::size_t i = 0; i < days.size(); ++i) {
        // The type test comes first because get would throw its own error on a string. An unsigned
        // value too large for int64 turns negative in the conversion and is refused by the test
        // below zero.
        if (!days[i].is_number_integer() || days[i].get<std::int64_t>() < 0 ||
            days[i].get<std::int64_t>() > kMaxRuleAmount) {
            read.Refuse(At("days", i), "must be an integer 0 to 1000000000");
        }
        rules.LoginCoins.push_back(days[i].get<std::int64_t>());
    }
}

void ReadMissions(ProgressionRules& rules, const json& root, const std::string& file) {
    const Reader read(root, file, "");
    const json& pool = read.Array("pool");
    std::unordered_set<std::string> ids;
    for (std::size_t i = 0; i < pool.size(); ++i) {
        const Reader mission(pool[i], file, At("pool", i));
        MissionRule rule;
        rule.Id = mission.Id("id");
        // insert reports false when the id is already in the set, so the second of two equal ids
        // is the one named in the error.
        if (!ids.insert(rule.Id).second) mission.Refuse(mission.Field("id"), "repeats " + rule.Id);
        rule.Type = mission.Count("type");
        rule.Target = static_cast<int>(mission.Integer("target", 1, 1'000'000));
        rule.Coins = static_cast<int>(mission.Integer("coins", 0, kMaxRuleAmount));
        rules.MissionPool.push_back(std::move(rule));
    }
    // Read after the pool because the pool's size is the upper bound. MissionsOn relies on it:
    // with perDay no larger than the pool, no mission appears twice in one day. For an empty pool
    // the range 1 to 0 admits no value.
    rules.MissionsPerDay = static_cast<int>(
        read.Integer("perDay", 1, static_cast<std::int64_t>(rules.MissionPool.size())));
}

void ReadSeason(ProgressionRules& rules, const json& root, const std::string& file) {
    const Reader read(root, file, "");
    SeasonRules& season = rules.Season;
    season.Id = read.Id("id");
    season.Version = static_cast<int>(read.Integer("version", 1, INT32_MAX));
    season.Title = read.Text("title", true);
    season.Theme = read.Text("theme", false);
    // Half the int64 range as the limit lets two such times be added or subtracted without
    // overflow.
    season.StartsAt = read.Integer("startsAt", 0, INT64_MAX / 2);
    season.EndsAt = read.Integer("endsAt", 0, INT64_MAX / 2);
    // The end is exclusive in SeasonRules::Running, so a season with equal times would never run.
    if (season.EndsAt <= season.StartsAt) read.Refuse("endsAt", "must be after startsAt");
    season.XpPerMatch = static_cast<int>(read.Integer("xpPerMatch", 0, 1'000'000));
    season.XpPerWin = static_cast<int>(read.Integer("xpPerWin", 0, 1'000'000));
    season.SoftReset = read.Number("softReset", 0, 1, 0);
    const json& tiers = read.Array("tiers");
    for (std::size_t i = 0; i < tiers.size(); ++i) {
        const Reader tier(tiers[i], file, At("tiers", i));
        SeasonTier rule;
        rule.Tier = static_cast<int>(tier.Integer("tier", 1, 1000));
        // Tiers are numbered 1, 2, 3 without gaps, because SeasonRules::Find uses the tier number
        // minus one as the index. The entry at index 2 must therefore say 3.
        if (rule.Tier != static_cast<int>(i) + 1) {
            tier.Refuse(tier.Field("tier"), "must be " + std::to_string(i + 1));
        }
        rule.XpRequired = static_cast<int>(tier.Integer("xpRequired", 1, 100'000'000));
        // back() is still the tier before, since the current one is appended at the end of the
        // loop. Requirements of 100, 250, 250 are refused at the third tier.
        if (i > 0 && rule.XpRequired <= season.Tiers.back().XpRequired) {
            tier.Refuse(tier.Field("xpRequired"), "must be above the tier before");
        }
        rule.Free = tier.Pays("free");
        rule.Premium = tier.Pays("premium");
        season.Tiers.push_back(std::move(rule));
    }
}

void ReadChests(ProgressionRules& rules, const json& root, const std::string& file) {
    const Reader read(root, file, "");
    ChestRules& chests = rules.Chests;
    chests.FreeWaitSeconds = read.Integer("freeWaitSeconds", 1, 30LL * 86400);
    chests.VictoryTarget = static_cast<int>(read.Integer("victoryTarget", 1, 1000));
    const Reader rewards(read.Require("rewards"), file, "rewards");
    // Pairs each JSON key with the field it fills, so the four rewards share one set of checks.
    for (auto [kind, target] :
         {std::pair{"free", &chests.Free}, std::pair{"victory", &chests.Victory},
          std::pair{"tournament", &chests.Tournament}, std::pair{"season", &chests.Season}}) {
        *target = Reader::ReadReward(Reader(rewards.Require(kind), file, rewards.Field(kind)));
        // ReadReward also serves achievement tiers and may return an item. ResolveRewardItems
        // doesn't visit chests, so an item let through here would never be looked up in the
        // catalogue or get its kind.
        if (!target->ItemId.empty()) {
            rewards.Refuse(rewards.Field(kind) + ".itemId", "chests pay coins and gems only");
        }
    }
}

void ReadAchievements(ProgressionRules& rules, const json& root, const std::string& file) {
    const Reader read(root, file, "");
    const json& list = read.Array("achievements");
    std::unordered_set<std::string> ids;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Reader entry(list[i], file, At("achievements", i));
        AchievementRule rule;
        rule.Id = entry.Id("id");
        if (!ids.insert(rule.Id).second) entry.Refuse(entry.Field("id"), "repeats " + rule.Id);
        rule.Title = entry.Text("title", true);
        rule.Counts = entry.Count("counts");
        const json& tiers = entry.Array("tiers");
        for (std::size_t t = 0; t < tiers.size(); ++t) {
            // The path grows with each level, so an error can point to a place such as
            // achievements[0].tiers[2].
            const Reader tier(tiers[t], file, entry.Field(At("tiers", t)));
            AchievementTier step;
            step.Target = static_cast<int>(tier.Integer("target", 1, 100'000'000));
            if (t > 0 && step.Target <= rule.Tiers.back().Target) {
                tier.Refuse(tier.Field("target"), "must be above the tier before");
            }
            // The reward is read from the tier object itself, so its fields sit beside target and
            // not in an object of their own.
            step.Pays = Reader::ReadReward(tier);
            rule.Tiers.push_back(std::move(step));
        }
        rules.Achievements.push_back(std::move(rule));
    }
}

// Empty text counts as once. The function ends in Refuse without a return, so it depends on Refuse
// always throwing.
EventRepeat ReadRepeat(const Reader& entry) {
    const std::string repeat = entry.Text("repeat", false);
    if (repeat.empty() || repeat == "once") return EventRepeat::Once;
    if (repeat == "weekly") return EventRepeat::Weekly;
    if (repeat == "monthly") return EventRepeat::Monthly;
    entry.Refuse(entry.Field("repeat"), "must be once, weekly or monthly");
}

// The first window and how it repeats. A repeating window fits in its period, so that the
// windows of one event never overlap; a monthly one starts on day 1 to 28, which every month
// has, and before the year 10000, which the calendar can write.
EventSchedule ReadSchedule(const Reader& entry) {
    // The repeat is read first because it decides how late startsAt may be.
    const EventRepeat repeat = ReadRepeat(entry);
    constexpr std::int64_t kDay = 86400, kLastCalendarSecond = 253402300799LL;
    const std::int64_t latest = repeat == EventRepeat::Once ? INT64_MAX / 2 : kLastCalendarSecond;
    EventWindow first;
    first.StartsAt = entry.Integer("startsAt", 0, latest);
    first.EndsAt = entry.Integer("endsAt", 0, INT64_MAX / 2);
    if (first.EndsAt <= first.StartsAt) {
        entry.Refuse(entry.Field("endsAt"), "must be after startsAt");
    }
    // A window of exactly 604800 seconds passes: its end is the start of the next one, and the end
    // is not part of the window.
    if (repeat == EventRepeat::Weekly && first.EndsAt - first.StartsAt > 7 * kDay) {
        entry.Refuse(entry.Field("endsAt"), "must be at most 7 days after startsAt when weekly");
    }
    if (repeat == EventRepeat::Monthly) {
        // 28 days is the length of the shortest month, so a window opening on 1 February ends by 1
        // March even outside leap years.
        if (first.EndsAt - first.StartsAt > 28 * kDay) {
            entry.Refuse(entry.Field("endsAt"),
                         "must be at most 28 days after startsAt when monthly");
        }
        // Rounds down to midnight UTC, since the calendar type is built from whole days.
        const auto day = std::chrono::floor<std::chrono::days>(
            std::chrono::sys_seconds{std::chrono::seconds{first.StartsAt}});
        if (static_cast<unsigned>(std::chrono::year_month_day{day}.day()) > 28) {
            entry.Refuse(entry.Field("startsAt"), "must be on day 1 to 28 of a month when monthly");
        }
    }
    return EventSchedule(first, repeat);
}

void ReadEvents(ProgressionRules& rules, const json& root, const std::string& file) {
    const Reader read(root, file, "");
    // Checks the type itself and accepts an empty array, which leaves the rules without events.
    const json* list = read.Find("events");
    if (!list || !list->is_array()) read.Refuse("events", "must be an array");
    std::unordered_set<std::string> ids;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Reader entry((*list)[i], file, At("events", i));
        EventRule rule;
        rule.Id = entry.Id("id");
        if (!ids.insert(rule.Id).second) entry.Refuse(entry.Field("id"), "repeats " + rule.Id);
        rule.Title = entry.Text("title", true);
        rule.Schedule = ReadSchedule(entry);
        // The range starts at 1, so an event can raise what players earn but never lower it.
        rule.CoinMultiplier = entry.Number("coinMultiplier", 1, 10, 1);
        rule.XpMultiplier = entry.Number("xpMultiplier", 1, 10, 1);
        rule.ContentLabel = entry.Text("contentLabel", false);
        rules.Events.push_back(std::move(rule));
    }
}

// Returns the bytes unchanged. An empty file gives an empty string, which is left for the parser
// to judge.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("progression rules " + file.string() + ": (file): cannot be read");
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The member pointer picks which factor to multiply, so coins and XP share this loop. With no
// event running the result is 1; two running events with 2 and 1.5 give 3, and the product has no
// upper limit here.
double Multiplier(const std::vector<EventRule>& events, std::int64_t now,
                  double EventRule::*factor) {
    double product = 1;
    for (const EventRule& event : events) {
        if (event.Running(now)) product *= event.*factor;
    }
    return product;
}

}  // namespace

bool IsProgressCount(std::string_view count) {
    return std::find(std::begin(kProgressCounts), std::end(kProgressCounts), count) !=
           std::end(kProgressCounts);
}

// The range is checked before indexing, so 0, negative numbers and numbers past the last tier give
// null. The pointer refers into Tiers and is valid only while that vector stays unchanged.
const SeasonTier* SeasonRules::Find(int tier) const {
    return tier >= 1 && tier <= static_cast<int>(Tiers.size()) ? &Tiers[tier - 1] : nullptr;
}

// The returned pointers refer into MissionPool, so these rules must outlive them.
std::vector<const MissionRule*> ProgressionRules::MissionsOn(std::int64_t dayNumber) const {
    std::vector<const MissionRule*> missions;
    const auto size = static_cast<std::int64_t>(MissionPool.size());
    for (int k = 0; k < MissionsPerDay; ++k) {
        // Each day takes the next stretch of the pool and wraps at its end. With 5 missions and 2
        // per day, day 0 takes indexes 0 and 1, day 1 takes 2 and 3, day 2 takes 4 and 0. Adding
        // size before the second remainder keeps days before 1970 in range: day -1 gives 3 and 4,
        // not -2 and -1.
        const std::int64_t index = ((dayNumber * MissionsPerDay + k) % size + size) % size;
        missions.push_back(&MissionPool[static_cast<std::size_t>(index)]);
    }
    return missions;
}

const AchievementRule* ProgressionRules::FindAchievement(std::string_view id) const {
    for (const AchievementRule& rule : Achievements) {
        if (rule.Id == id) return &rule;
    }
    return nullptr;
}

double ProgressionRules::CoinMultiplier(std::int64_t now) const {
    return Multiplier(Events, now, &EventRule::CoinMultiplier);
}

double ProgressionRules::XpMultiplier(std::int64_t now) const {
    return Multiplier(Events, now, &EventRule::XpMultiplier);
}

ProgressionRules ParseProgressionRules(std::string_view login, std::string_view missions,
                                       std::string_view season, std::string_view chests,
                                       std::string_view achievements, std::string_view events,
                                       const std::string& folder) {
    ProgressionRules rules;
    const auto name = [&folder](const char* file) {
        return folder.empty() ? std::string(file) : folder + "/" + file;
    };
    // This table and names below are matched by index, so a new rule file must go at the same
    // position in both.
    const std::pair<std::string_view, void (*)(ProgressionRules&, const json&, const std::string&)>
        files[] = {{login, ReadLogin},   {missions, ReadMissions},         {season, ReadSeason},
                   {chests, ReadChests}, {achievements, ReadAchievements}, {events, ReadEvents}};
    const char* names[] = {"login.json",  "missions.json",     "season.json",
                           "chests.json", "achievements.json", "events.json"};
    for (std::size_t i = 0; i < std::size(files); ++i) {
        const std::string file = "progression rules " + name(names[i]);
        files[i].second(rules, ParseRulesFile(files[i].first, file), file);
    }
    return rules;
}

// An empty folder gives a copy of the built-in rules, with item kinds already filled in. Otherwise
// all six files must be readable, and the caller still has to run ResolveRewardItems on the
// result.
ProgressionRules LoadProgressionRules(const std::filesystem::path& folder) {
    if (folder.empty()) return BuiltInProgressionRules();
    const auto text = [&folder](const char* file) { return ReadText(folder / file); };
    return ParseProgressionRules(text("login.json"), text("missions.json"), text("season.json"),
                                 text("chests.json"), text("achievements.json"),
                                 text("events.json"), folder.string());
}

const ProgressionRules& BuiltInProgressionRules() {
    // Built on the first call and kept until the process ends; concurrent first calls wait for the
    // one doing the work. If parsing or resolving throws, nothing is stored and the next call
    // tries again.
    static const ProgressionRules rules = [] {
        const BuiltInRuleTexts texts = BuiltInRules();
        ProgressionRules parsed =
            ParseProgressionRules(texts.Login, texts.Missions, texts.Season, texts.Chests,
                                  texts.Achievements, texts.Events, "(built in)");
        ResolveRewardItems(parsed, LoadStoreCatalog({}));
        return parsed;
    }();
    return rules;
}

// Rewards are changed one after another, so when this throws, the earlier ones already have their
// kinds; the rules should then be dropped. Running it again with another catalogue overwrites the
// kinds.
void ResolveRewardItems(ProgressionRules& rules, const StoreCatalog& catalog) {
    const auto check = [&catalog](Reward& reward, const std::string& where) {
        // A reward without an item is valid and keeps its ItemKind as it was.
        if (reward.ItemId.empty()) return;
        const auto* item = catalog.Find(reward.ItemId);
        if (item == nullptr) {
            throw std::runtime_error("progression rules " + where + ": itemId: " + reward.ItemId +
                                     " is not in the store catalogue");
        }
        reward.ItemKind = item->type;
    };
    for (SeasonTier& tier : rules.Season.Tiers) {
        check(tier.Free, "season.json tier " + std::to_string(tier.Tier) + " free");
        check(tier.Premium, "season.json tier " + std::to_string(tier.Tier) + " premium");
    }
    for (AchievementRule& rule : rules.Achievements) {
        for (AchievementTier& tier : rule.Tiers) {
            check(tier.Pays, "achievements.json " + rule.Id);
        }
    }
}

// Integer division rounds towards zero, which would put the last day before 1970 into day 0 as
// well. Subtracting 86399 first makes negative times round down: -1 and -86400 both give day -1,
// and -86401 gives day -2.
std::int64_t DayNumber(std::int64_t unixSeconds) {
    return unixSeconds >= 0 ? unixSeconds / 86400 : (unixSeconds - 86399) / 86400;
}

}  // namespace velmora::server
