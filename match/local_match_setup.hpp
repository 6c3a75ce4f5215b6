#pragma once

#include <string>
#include <string_view>

#include "core/player_color.hpp"
#include "ui/match_launch.hpp"

namespace velmora::presentation {

// What the match launch makes of the match scene: a match run on this device
// (against a bot, two people on one device, practice) or an online match.
struct LocalMatchSetup {
    std::string Context;
    bool Offline = false;
    bool LocalMultiplayer = false;
    bool Practice = false;

    static constexpr core::PlayerColor LocalColor = core::PlayerColor::Red;
    static constexpr core::PlayerColor BotColor = core::PlayerColor::Yellow;
    static constexpr int PracticeTurnSeconds = 30;

    static LocalMatchSetup For(scenes::MatchLaunchMode mode);
    static LocalMatchSetup FromContext(std::string_view context);

    core::MatchMode Mode() const;
    // Practice always plays the easy bot; otherwise the stored value, clamped to 0..3.
    core::BotDifficulty Difficulty(int storedDifficulty) const;
    bool IsHumanSeat(core::PlayerColor color) const;
    // The colour played by the bot (Yellow) in bot and practice matches.
    bool IsBotSeat(core::PlayerColor color) const;
};

// One seat of a local match as its plate and the match state name it.
struct LocalSeat {
    std::string UserId;
    std::string Username;
    int Team = 0;
    bool BotControlled = false;
};

// "EASY BOT", "NORMAL BOT", ...
std::string BotLabel(core::BotDifficulty difficulty);

// The Red or Yellow seat; other colours take no part in a local match.
LocalSeat SeatFor(const LocalMatchSetup& setup, core::PlayerColor color,
                  core::BotDifficulty difficulty);

}  // namespace velmora::presentation
