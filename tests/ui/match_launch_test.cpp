/*
 * Checks that a MatchLaunch written to a key-value store comes back with the same mode, and what
 * Load makes of a store without a usable context. The context and the difficulty are separate
 * entries, so a launch can replace one and leave the other as it was.
 */
#include "ui/match_launch.hpp"

#include <gtest/gtest.h>

#include "engine/store/key_value_store.hpp"

namespace velmora::scenes {
namespace {

// What each launch leaves under the two keys the match scene reads, on a store that held
// "offline" with difficulty 3 before.
TEST(MatchLaunchTest, StoresTheContextAndOnlyABotMatchsDifficulty) {
    struct Case {
        MatchLaunch launch;
        const char* context;
        int difficulty;
    };
    const Case cases[] = {
        {{MatchLaunchMode::OfflineBot, 2}, "offline", 2},
        {{MatchLaunchMode::Practice, 0}, "practice", 0},
        {{MatchLaunchMode::Local, 0}, "local", 3},
        {{MatchLaunchMode::Online, 0}, "online", 3},
    };
    for (const Case& c : cases) {
        // A new store for each case, so no case sees what the one before it wrote.
        engine::KeyValueStore store;
        store.SetString(MatchLaunch::ContextKey, "offline");
        store.SetInt(MatchLaunch::DifficultyKey, 3);
        c.launch.Store(store);
        // The keys are spelled out here instead of taken from the constants, so a changed constant
        // fails the test.
        EXPECT_EQ(store.GetString("velmora.match.context"), c.context);
        EXPECT_EQ(store.GetInt("velmora.bot.difficulty"), c.difficulty) << c.context;
        const MatchLaunch loaded = MatchLaunch::Load(store);
        EXPECT_EQ(loaded.Mode, c.launch.Mode) << c.context;
        // Compared with the stored value, not the launched one: a Local launch carries 0 but loads
        // 3, since Store left the old entry alone.
        EXPECT_EQ(loaded.Difficulty, c.difficulty) << c.context;
    }
}

TEST(MatchLaunchTest, AnEmptyStoreOrAnUnknownContextIsAnOnlineMatch) {
    engine::KeyValueStore store;
    EXPECT_EQ(MatchLaunch::Load(store).Mode, MatchLaunchMode::Online);
    EXPECT_EQ(MatchLaunch::Load(store).Difficulty, 1);
    // "Offline" differs from the known context only in its capital letter, so the match must be
    // case-sensitive.
    for (const char* context : {"", "Offline", "ranked"}) {
        store.SetString(MatchLaunch::ContextKey, context);
        EXPECT_FALSE(MatchLaunch::Load(store).IsLocal()) << context;
    }
}

}  // namespace
}  // namespace velmora::scenes
