/*
 * Clicks through the lobby's local starts and checks what they leave for the match: a context and
 * a bot difficulty in the key-value store. The store lives in a file in a temporary folder, and
 * the "Match" scene built here reads that file again at the moment it loads. So a start passes
 * only if its context was saved to disk before the scene change. A second test checks that the
 * settings open inside the lobby.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/headless/headless_app.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/store/key_value_store.hpp"
#include "lobby/lobby_scene.hpp"
#include "tests/support/temp_path.hpp"
#include "ui/scene_names.hpp"

namespace velmora::lobby {
namespace {

// Written out as literals, so a renamed key in the lobby code makes these tests fail.
constexpr const char* kContext = "velmora.match.context";
constexpr const char* kDifficulty = "velmora.bot.difficulty";

// The lobby scene on a headless app whose store lives in a file, and an empty "Match".
class LobbyLocalStartsTest : public ::testing::Test {
  protected:
    LobbyLocalStartsTest() {
        engine.RegisterScene(scenes::kLobbySceneName, BuildLobbyScene);
        // Opens a second store on the same file, so the value comes from disk. Reading the
        // engine's own store would also succeed for a value that was set but not yet saved.
        engine.RegisterScene("Match", [this](engine::Engine&) {
            storedWhenLoaded = engine::KeyValueStore(folder / "store.json").GetString(kContext);
        });
        // Starts at 3, so the 0 expected from "Easy" has to be a real write.
        engine.GetStore().SetInt(kDifficulty, 3);
        engine.LoadScene(scenes::kLobbySceneName);
        app.Frame();
    }

    // Static because it runs while the members are being initialised, before the fixture is
    // complete.
    static engine::EngineOptions WithStoreIn(const std::filesystem::path& folder) {
        engine::EngineOptions options;
        options.dataFolder = folder;
        return options;
    }

    // Declared before `app`, which takes its path; members are destroyed in reverse order, so the
    // folder object also outlives the app.
    velmora::testing::TempFolder storeFolder{"velmora-lobby-local-starts-test"};
    const std::filesystem::path& folder = storeFolder.Path();
    engine::HeadlessApp app{540, 960, WithStoreIn(folder)};
    engine::Engine& engine = app.GetEngine();
    std::string storedWhenLoaded;
};

TEST_F(LobbyLocalStartsTest, EachLocalStartWritesItsKeysSavesAndLoadsTheMatch) {
    struct Case {
        const char* button;
        const char* context;
        int difficulty;
    };
    // "Local" must follow "Practice": it writes no difficulty, and its expected 0 is the one
    // practice stored. Placed right after "Master" it would find 4.
    const Case cases[] = {
        {"Easy", "offline", 0},   {"Normal", "offline", 1}, {"Hard", "offline", 2},
        {"Expert", "offline", 3}, {"Master", "offline", 4}, {"Practice", "practice", 0},
        {"Local", "local", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The previous case ended in "Match", so the lobby is loaded again from the second case
        // on.
        if (engine.ActiveSceneName() != scenes::kLobbySceneName) {
            engine.LoadScene(scenes::kLobbySceneName);
            app.Frame();
        }
        // Five cases expect "offline"; without clearing, a case whose match never loaded could
        // pass on the value of the one before.
        storedWhenLoaded.clear();
        app.Input().Click(*engine.FindNode("PlayOffline"));
        app.Input().Click(*engine.FindNode(c.button));
        app.Frames(2);
        EXPECT_EQ(engine.ActiveSceneName(), "Match");
        EXPECT_EQ(storedWhenLoaded, c.context);
        EXPECT_EQ(engine.GetStore().GetString(kContext), c.context);
        // Two players on one device leave the stored difficulty as practice left it.
        EXPECT_EQ(engine.GetStore().GetInt(kDifficulty, -1), c.difficulty);
    }
}

TEST_F(LobbyLocalStartsTest, TheSettingsButtonOpensTheSettingsScreen) {
    // Reached through the canvas with FindChild, because the screen is hidden at first and
    // FindNode would not return it.
    engine::Node* screen = engine.FindNode("LobbyCanvas")->FindChild("SettingsScreen");
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->ActiveSelf());
    app.Input().Click(*engine.FindNode("Settings"));
    EXPECT_TRUE(screen->ActiveSelf());
    // The settings open over the lobby; no other scene is loaded.
    EXPECT_EQ(engine.ActiveSceneName(), scenes::kLobbySceneName);
}

}  // namespace
}  // namespace velmora::lobby
