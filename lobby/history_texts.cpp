/*
 * Turns a history record into the translated texts of its row. The functions keep no state; mode,
 * result and card check become part of a translation key, so each new value needs its own entry.
 */
#include "lobby/history_texts.hpp"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <chrono>

#include "engine/localization/localization.hpp"

namespace velmora::lobby {

using engine::TextArgument;
using engine::Tr;

// `endedAt` counts seconds since the Unix epoch; sys_seconds formats as UTC, whatever the device's
// time zone.
std::string HistoryWhenText(std::int64_t endedAt) {
    const std::chrono::sys_seconds when{std::chrono::seconds(endedAt)};
    return Tr("history.when", TextArgument::Number(fmt::format("{:%Y-%m-%d}", when)),
              TextArgument::Number(fmt::format("{:%H:%M}", when)));
}

std::string HistoryModeText(const networking::HistoryMatch& match) {
    const std::string mode = Tr("history.mode." + match.mode);
    return match.ranked ? Tr("history.mode.ranked", mode) : mode;
}

// The player's own seat is recognised by its colour, not by name, as names can repeat.
std::string HistoryPlayersText(const networking::HistoryMatch& match) {
    std::string names;
    for (const networking::HistoryPlayer& player : match.players) {
        if (player.color == match.color) continue;
        if (!names.empty()) names += Tr("history.players.separator");
        names += player.bot ? Tr("history.players.bot", player.name) : player.name;
    }
    return Tr("history.players", names);
}

std::string HistoryResultText(const networking::HistoryMatch& match) {
    const std::string result = Tr("history.result." + match.result);
    // Zero adds no rating part; otherwise the sign is always written: 16 gives "+16", -12 gives
    // "-12".
    if (match.ratingChange == 0) return result;
    return Tr("history.result.rating", result,
              TextArgument::Number(fmt::format("{:+d}", match.ratingChange)));
}

std::string HistoryCardCheckText(const networking::HistoryMatch& match) {
    return Tr("history.card_check." + match.cardCheck);
}

}  // namespace velmora::lobby
