#include "match/local_match_setup.hpp"

#include <algorithm>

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
    return core::MatchMode::OfflineBot;
}

BotDifficulty LocalMatchSetup::Difficulty(int storedDifficulty) const {
    if (Practice) return BotDifficulty::Easy;
    return static_cast<BotDifficulty>(std::clamp(storedDifficulty, 0, 3));
}

bool LocalMatchSetup::IsHumanSeat(PlayerColor color) const {
    return color == LocalColor || (LocalMultiplayer && color == BotColor);
}

bool LocalMatchSetup::IsBotSeat(PlayerColor color) const {
    return !LocalMultiplayer && color == BotColor;
}

std::string BotLabel(BotDifficulty difficulty) {
    switch (difficulty) {
        case BotDifficulty::Easy:
            return "EASY BOT";
        case BotDifficulty::Normal:
            return "NORMAL BOT";
        case BotDifficulty::Hard:
            return "HARD BOT";
        case BotDifficulty::Expert:
            return "EXPERT BOT";
    }
    return "BOT";
}

LocalSeat SeatFor(const LocalMatchSetup& setup, PlayerColor color, BotDifficulty difficulty) {
    if (color == LocalMatchSetup::LocalColor) {
        if (setup.LocalMultiplayer) return {"local-player-1", "PLAYER 1", 0, false};
        return {"offline-local", "YOU", 0, false};
    }
    if (setup.LocalMultiplayer) return {"local-player-2", "PLAYER 2", 1, false};
    return {"offline-bot", setup.Practice ? "PRACTICE BOT" : BotLabel(difficulty), 1, true};
}

}  // namespace velmora::presentation
