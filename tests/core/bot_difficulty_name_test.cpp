/*
 * Checks that difficulty keys convert both ways and that near misses are refused.
 */
#include "core/bot_difficulty_name.hpp"

#include <gtest/gtest.h>

namespace velmora::core {
namespace {

TEST(BotDifficultyNameTest, EveryStrengthRoundTripsAndOtherNamesAreRefused) {
    for (int i = 0; i < kBotDifficultyCount; ++i) {
        const auto difficulty = static_cast<BotDifficulty>(i);
        EXPECT_EQ(BotDifficultyFromKey(BotDifficultyKey(difficulty)), difficulty);
    }
    EXPECT_EQ(BotDifficultyKey(BotDifficulty::Master), "master");
    // Keys are written in lower case but read in upper case too.
    EXPECT_EQ(BotDifficultyFromKey("EXPERT"), BotDifficulty::Expert);
    // Prefixes, longer words, numbers and padded names must not match.
    for (const char* other : {"", "mast", "masters", "0", " easy"}) {
        EXPECT_EQ(BotDifficultyFromKey(other), std::nullopt) << '"' << other << '"';
    }
}

}  // namespace
}  // namespace velmora::core
