/*
 * Turns progression records and plain numbers into the text the lobby's panels show for missions,
 * rewards, chests, events and art downloads. The wording comes from the localization tables, while
 * the code picks the key, leaves out absent parts and formats the numbers. Nothing here keeps
 * state. The functions that count down take the current time as an argument in Unix seconds, the
 * unit DeviceUnixNow returns.
 */
#include "lobby/progress_texts.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/localization/localization.hpp"
#include "ui/item_names.hpp"
#include "ui/text_rules.hpp"
#include "ui/utc_time_text.hpp"

namespace velmora::lobby {
namespace {

// Only ASCII letters change, so the bytes of a multi-byte UTF-8 character pass through intact and
// the result does not depend on the locale.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
    });
    return text;
}

// The separator goes in only after earlier text, so a reward of gems alone does not start with a
// plus sign.
void Append(std::string& text, const std::string& part) {
    if (!text.empty()) text += " + ";
    text += part;
}

}  // namespace

std::string MissionTitle(const std::string& type, int target) {
    const std::string key = "mission.type." + type;
    // The tables are asked first, so a type they do not know falls through to its own upper-cased
    // name instead of being looked up.
    if (!type.empty() && engine::CurrentLocalization().Knows(key)) {
        return engine::TrCount(key, target);
    }
    return type.empty() ? engine::Tr("mission.default") : Upper(type);
}

std::string SeasonRewardText(int coins, int gems, const std::string& item) {
    std::string text;
    if (coins > 0) text = engine::TrCount("common.coins", coins);
    if (gems > 0) Append(text, engine::TrCount("common.gems", gems));
    if (!networking::IsBlank(item))
        Append(text, engine::Tr("season.reward_item", ui::ItemName(item)));
    return text.empty() ? "\u2014" : text;
}

std::string AchievementRewardText(const networking::AchievementSnapshot& achievement) {
    // The coin part is unconditional, so zero coins are still written; gems and the item follow
    // only when present.
    std::string text = engine::TrCount("reward.plus_coins", achievement.rewardCoins);
    if (achievement.rewardGems > 0) {
        text += " + " + engine::TrCount("common.gems", achievement.rewardGems);
    }
    if (!networking::IsBlank(achievement.rewardItemId))
        text += " + " + ui::ItemName(achievement.rewardItemId);
    return text;
}

std::string PaidText(int coins, int gems) {
    std::string text = engine::TrCount("reward.paid_coins", coins);
    if (gems >= 1) text += " + " + engine::TrCount("reward.paid_gems", gems);
    return text;
}

std::string TimeUntil(std::int64_t unix, std::int64_t now) {
    // A moment already past counts as zero seconds left. With 3725 seconds left, 3725 / 3600 gives
    // 01 for the hours and 3725 % 3600 / 60 = 125 / 60 gives 02 for the minutes.
    const std::int64_t left = std::max<std::int64_t>(0, unix - now);
    return engine::Tr("chest.ready_in",
                      engine::TextArgument::Number(fmt::format("{:02}", left / 3600)),
                      engine::TextArgument::Number(fmt::format("{:02}", left % 3600 / 60)));
}

std::string FreeChestText(const networking::ChestsStatusResponse& state, std::int64_t now) {
    // The state's flag decides, not the clock: while it is unset, a time already past still reads
    // as a countdown at 00 and 00.
    return engine::Tr("chest.free", state.freeAvailable ? engine::Tr("chest.ready")
                                                        : TimeUntil(state.freeAvailableAt, now));
}

std::string VictoryChestText(const networking::ChestsStatusResponse& state) {
    return engine::Tr("chest.victory", state.victoryWins, state.victoryTarget);
}

std::string TournamentChestText(const networking::ChestsStatusResponse& state) {
    return engine::Tr("chest.tournament", state.tournamentChests);
}

std::string SeasonChestText(const networking::ChestsStatusResponse& state) {
    return engine::Tr("chest.season", state.seasonChests);
}

std::string Multiplier(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    // The decimal point stops the zero stripping, so 10 goes from "10.00" to "10." and then to
    // "10", keeping its own zero, while 1.5 goes from "1.50" to "1.5".
    std::string written = text;
    while (!written.empty() && written.back() == '0') written.pop_back();
    if (!written.empty() && written.back() == '.') written.pop_back();
    return written;
}

namespace {

// The event's title from the string tables by its id, else the title the server sent,
// upper-cased; then its multipliers.
std::string EventTitleAndMultipliers(const networking::EventSnapshot& event) {
    const std::string nameKey = "events.name." + event.id;
    std::string text = !event.id.empty() && engine::CurrentLocalization().Knows(nameKey)
                           ? engine::Tr(nameKey)
                       : event.title.empty() ? engine::Tr("events.default_title")
                                             : engine::Tr("events.title", Upper(event.title));
    text += '\n';
    text += engine::Tr("events.multipliers",
                       engine::TextArgument::Number(Multiplier(event.coinMultiplier)),
                       engine::TextArgument::Number(Multiplier(event.xpMultiplier)));
    return text;
}

}  // namespace

std::string EventText(const networking::EventSnapshot& event) {
    std::string text = EventTitleAndMultipliers(event);
    if (event.endsAt > 0) {
        text += '\n';
        text += engine::Tr("events.ends", ui::FormatUtc(event.endsAt));
    }
    return text;
}

std::string UpcomingEventText(const networking::EventSnapshot& event) {
    // The title and multipliers go in as one argument, line break included, so the table entry
    // decides where the mark for the next event stands.
    std::string text = engine::Tr("events.next", EventTitleAndMultipliers(event));
    if (event.startsAt > 0) {
        text += '\n';
        text += engine::Tr("events.starts", ui::FormatUtc(event.startsAt));
    }
    return text;
}

std::string EventArtDownloadText(float fraction) {
    // Clamping first keeps the result within 0 to 100, and rounding goes to the nearest whole
    // number: 0.426 gives 43.
    const int percent = static_cast<int>(std::lround(std::clamp(fraction, 0.0f, 1.0f) * 100.0f));
    return engine::Tr("events.art_downloading",
                      engine::TextArgument::Number(std::to_string(percent)));
}

std::int64_t DeviceUnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace velmora::lobby
