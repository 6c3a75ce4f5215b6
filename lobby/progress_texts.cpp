#include "lobby/progress_texts.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "ui/text_rules.hpp"

namespace velmora::lobby {
namespace {

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
    });
    return text;
}

void Append(std::string& text, const std::string& part) {
    if (!text.empty()) text += " + ";
    text += part;
}

}  // namespace

std::string MissionTitle(const std::string& type, int target) {
    if (type == "matches") return fmt::format("PLAY {} MATCHES", target);
    if (type == "wins") return fmt::format("WIN {} MATCHES", target);
    if (type == "captures") return fmt::format("CAPTURE {} PAWNS", target);
    if (type == "finishes") return fmt::format("FINISH {} PAWNS", target);
    if (type == "friend_matches") return fmt::format("PLAY {} WITH A FRIEND", target);
    return type.empty() ? "MISSION" : Upper(type);
}

std::string SeasonRewardText(int coins, int gems, const std::string& item) {
    std::string text;
    if (coins > 0) text = fmt::format("{} COINS", coins);
    if (gems > 0) Append(text, fmt::format("{} GEMS", gems));
    if (!networking::IsBlank(item)) Append(text, Upper(item));
    return text.empty() ? "\u2014" : text;
}

std::string AchievementRewardText(const networking::AchievementSnapshot& achievement) {
    std::string text = fmt::format("+{} COINS", achievement.rewardCoins);
    if (achievement.rewardGems > 0) text += fmt::format(" + {} GEMS", achievement.rewardGems);
    if (!networking::IsBlank(achievement.rewardItemId)) text += " + " + achievement.rewardItemId;
    return text;
}

std::string PaidText(int coins, int gems) {
    std::string text = fmt::format("+{} coins", coins);
    if (gems >= 1) text += fmt::format(" + {} gems", gems);
    return text;
}

std::string TimeUntil(std::int64_t unix, std::int64_t now) {
    const std::int64_t left = std::max<std::int64_t>(0, unix - now);
    char text[48];
    std::snprintf(text, sizeof text, "READY IN %02lld:%02lld", static_cast<long long>(left / 3600),
                  static_cast<long long>(left % 3600 / 60));
    return text;
}

std::string FreeChestText(const networking::ChestsStatusResponse& state, std::int64_t now) {
    return "FREE CHEST\n" +
           (state.freeAvailable ? std::string("READY") : TimeUntil(state.freeAvailableAt, now));
}

std::string VictoryChestText(const networking::ChestsStatusResponse& state) {
    return fmt::format("VICTORY CHEST\n{}/{}", state.victoryWins, state.victoryTarget);
}

std::string TournamentChestText(const networking::ChestsStatusResponse& state) {
    return fmt::format("TOURNAMENT CHEST\n{} READY", state.tournamentChests);
}

std::string SeasonChestText(const networking::ChestsStatusResponse& state) {
    return fmt::format("SEASON CHEST\n{} READY", state.seasonChests);
}

std::string FormatUtc(std::int64_t unix) {
    // Years 1 to 9999 only, as a calendar writes them.
    if (unix < -62135596800LL || unix > 253402300799LL) return "";
    const std::time_t time = static_cast<std::time_t>(unix);
    std::tm parts{};
    if (!gmtime_r(&time, &parts)) return "";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &parts);
    return text;
}

std::string Multiplier(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    std::string written = text;
    while (!written.empty() && written.back() == '0') written.pop_back();
    if (!written.empty() && written.back() == '.') written.pop_back();
    return written;
}

std::string EventText(const networking::EventSnapshot& event) {
    std::string text = event.title.empty() ? "EVENT" : Upper(event.title);
    text += "\nCOINS x" + Multiplier(event.coinMultiplier) + "   \u2022   XP x" +
            Multiplier(event.xpMultiplier);
    if (event.endsAt > 0) text += "\nEnds: " + FormatUtc(event.endsAt);
    return text;
}

std::string EventArtDownloadText(float fraction) {
    const int percent = static_cast<int>(std::lround(std::clamp(fraction, 0.0f, 1.0f) * 100.0f));
    return "DOWNLOADING ART " + std::to_string(percent) + "%";
}

std::int64_t DeviceUnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace velmora::lobby
