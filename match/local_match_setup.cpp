/*
 * Turns the launch mode of the match scene into the flags, seats and bot strength of a match. For
 * sets the flags from the mode, and the other functions derive their answers from those flags, so
 * seats, labels and match mode agree with one another. LocalColor takes the first seat, and
 * BotColor is played by a person or a bot depending on LocalMultiplayer.
 */
#include "match/local_match_setup.hpp"

#include <algorithm>

#include "engine/localization/localization.hpp"

namespace velmora::presentation {

using core::BotDifficulty;
using core::PlayerColor;

LocalMatchSetup LocalMatchSetup::For(scenes::MatchLaunchMode mode) {
    LocalMatchSetup setup;
    setup.Context = scenes::MatchLaunch::ContextOf(mode);
    setup.LocalMultiplayer = mode == scenes::MatchLaunchMode::Local;
    setup.Practice = mode == scenes::MatchLaunchMode::Practice;
    setup.Offline = mode != scenes::MatchLaunchMode::Online;
    return setup;
}

LocalMatchSetup LocalMatchSetup::FromContext(std::string_view context) {
    return For(scenes::MatchLaunch::ModeFromContext(context));
}

core::MatchMode LocalMatchSetup::Mode() const {
    if (LocalMultiplayer) return core::MatchMode::Local;
    if (Practice) return core::MatchMode::Practice;
    // A setup that is neither local multiplayer nor practice ends here, one made for an online
    // match included.
    return core::MatchMode::OfflineBot;
}

BotDifficulty LocalMatchSetup::Difficulty(int storedDifficulty) const {
    if (Practice) return BotDifficulty::Easy;
    // Clamped before the cast, so a stored -1 becomes 0 and a value past the last difficulty
    // becomes the last one.
    return static_cast<BotDifficulty>(
        std::clamp(storedDifficulty, 0, core::kBotDifficultyCount - 1));
}

// Colours other than LocalColor and BotColor are neither human nor bot seats.
bool LocalMatchSetup::IsHumanSeat(PlayerColor color) const {
    return color == LocalColor || (LocalMultiplayer && color == BotColor);
}

bool LocalMatchSetup::IsBotSeat(PlayerColor color) const {
    return !LocalMultiplayer && color == BotColor;
}

std::string BotLabel(BotDifficulty difficulty) {
    switch (difficulty) {
        case BotDifficulty::Easy:
            return engine::Tr("match.bot.easy");
        case BotDifficulty::Normal:
            return engine::Tr("match.bot.normal");
        case BotDifficulty::Hard:
            return engine::Tr("match.bot.hard");
        case BotDifficulty::Expert:
            return engine::Tr("match.bot.expert");
        case BotDifficulty::Master:
            return engine::Tr("match.bot.master");
    }
    // Reached when the value matches none of the cases, which a cast from an integer can produce.
    return engine::Tr("match.bot");
}

LocalSeat SeatFor(const LocalMatchSetup& setup, PlayerColor color, BotDifficulty difficulty) {
    if (color == LocalMatchSetup::LocalColor) {
        if (setup.LocalMultiplayer) {
            return {"local-player-1", engine::Tr("match.local.player1"), 0, false};
        }
        return {"offline-local", engine::Tr("match.you"), 0, false};
    }
    if (setup.LocalMultiplayer)
        return {"local-player-2", engine::Tr("match.local.player2"), 1, false};
    // Anything but LocalColor gets the second seat on team 1, so callers should pass just the two
    // playing colours.
    return {"offline-bot", setup.Practice ? engine::Tr("match.practice_bot") : BotLabel(difficulty),
            1, true};
}

}  // namespace velmora::presentation
