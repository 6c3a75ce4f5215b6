/*
 * Runs whole game clients against a test server to check watching a friend's match. The fixture
 * befriends a watcher with player a, starts a private match between a and b, and enters it from
 * the watcher's friends panel. The tests then compare the moves shown to player and watcher, leave
 * through the banner's back button, or cut the watcher's connection and wait for it to return.
 * Nothing advances by itself: clients move on while PumpUntil runs them, so each wait lists the
 * clients it depends on.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "social/friends_service.hpp"
#include "tests/lobby/online_fixture.hpp"

namespace velmora::testing {
namespace {

// A friend of a player watches the room match of a and b from the friends panel's WATCH:
// read-only, with the banner and a way back; pictures of it land in a folder of this process.
class SpectateFlowTest : public OnlineFixture {
  protected:
    // The watcher reaches the server through a relay of its own, which can cut it off.
    networking::testing::RecordingRelay watcherRelay{server.Port()};
    // Must stay declared after watcherRelay: members are built in declaration order, and this
    // client is set up with the relay's address.
    GameClient watcher{Through(watcherRelay, server.ClientSettings()), NewDataFolder()};
    // The process id in the name keeps test processes that run side by side from overwriting each
    // other's pictures.
    std::filesystem::path folder =
        std::filesystem::path(VELMORA_SCREENSHOT_DIR) / ("watch-" + std::to_string(::getpid()));

    // Needs a client that already has a session, so callers wait for the profile first.
    static std::string UserId(GameClient& client) { return client.Quorvi()->Session()->UserId(); }

    void Shoot(GameClient& client, const std::string& name) {
        std::filesystem::create_directories(folder);
        client.Screenshot(folder / name);
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << folder / name;
    }
    using MoveCount = engine::EventSubscription<const networking::MoveAppliedMessage&>;
    // Counts into `moves` the applied moves `client` is shown while this lives.
    static std::unique_ptr<MoveCount> CountMoves(GameClient& client, int& moves) {
        // Counting stops when the returned pointer is destroyed, so the caller has to keep it. The
        // handler holds `moves` by reference; a counter declared before the pointer outlives it.
        return std::make_unique<MoveCount>(client.Realtime()->MoveApplied,
                                           [&moves](const auto&) { ++moves; });
    }
    // Both sides ask; the second request accepts the first.
    void Befriend(GameClient& x, GameClient& y) {
        // The first pass sends x's request to y, the second sends y's to x. Each has to finish
        // before the next starts, or there would be no request to accept.
        for (auto [from, to] : {std::pair{&x, &y}, std::pair{&y, &x}}) {
            // Called on the spot, so the engine binding covers just the start of the request and
            // is gone before PumpUntil runs several engines in turn.
            auto task = [&] {
                engine::Engine::Binding bound(from->Engine());
                return from->Engine()
                    .FindComponent<social::FriendsService>()
                    ->AddOrAcceptFriendByIdAsync(UserId(*to));
            }();
            ASSERT_TRUE(PumpUntil({&a, &b, from, to}, [&] { return task.IsDone(); }));
            task.Result();
        }
    }
    // Opens `client`'s friends panel and taps WATCH on a's row once a shows in a match.
    void WatchFromFriendsPanel(GameClient& client) {
        ASSERT_TRUE(client.Tap("Friends"));
        engine::Node* watch = nullptr;
        // The row and its Watch button can appear at different times, so both are looked up afresh
        // on every check; a missing row counts as no button yet.
        ASSERT_TRUE(PumpUntil({&a, &b, &client}, [&] {
            engine::Node* row = client.Engine().FindNode("Friend_" + UserId(a));
            watch = row ? row->FindChild("Watch") : nullptr;
            return watch != nullptr;
        }));
        ASSERT_TRUE(client.Tap("Watch"));
        // The scene's name alone is not enough: the banner tells a watched match from one that is
        // played.
        ASSERT_TRUE(PumpUntil({&a, &b, &client}, [&] {
            return client.Scene() == "Match" && client.Engine().FindNode("WatchingBanner");
        }));
    }
    // a and b meet in a room match, which a's friend `watcher` opens from its friends panel.
    void WatchARoomMatch() {
        StartBoth();
        // StartBoth is for a and b; the watcher's own sign-in is awaited here, because Befriend
        // reads its user id.
        ASSERT_TRUE(PumpUntil(
            {&watcher}, [&] { return watcher.Lobby() && watcher.Lobby()->CurrentProfile(); }));
        Befriend(a, watcher);
        // The match starts after the friendship is made, so the watcher finds a friend who is
        // already playing.
        ASSERT_TRUE(testing::StartPrivateMatch(a, b));
        WatchFromFriendsPanel(watcher);
    }
    void PlayUntilEnd(GameClient& seen) {
        // The turns are played inside the condition, so both players get a step each time it is
        // checked. It ends when a and the watching client both show the result, with 120 as the
        // limit for a whole match.
        ASSERT_TRUE(PumpUntil(
            {&a, &b, &seen},
            [&] {
                a.PlayTurnStep();
                b.PlayTurnStep();
                return ResultShown(a) && ResultShown(seen);
            },
            120));
    }
};

TEST_F(SpectateFlowTest, WatchShowsTheLiveMatchReadOnlyWithItsResult) {
    WatchARoomMatch();
    // A failed ASSERT in a helper leaves that helper only, so the test has to stop itself here.
    if (HasFatalFailure()) return;
    EXPECT_TRUE(watcher.Quorvi()->Spectating());
    EXPECT_EQ(watcher.Presenter()->LocalColor(), -1) << "a spectator holds no seat";
    for (const char* seatOnly : {"Surrender", "ChatButton", "DrawButton"}) {
        EXPECT_EQ(watcher.Engine().FindNode(seatOnly), nullptr) << seatOnly;
    }
    ASSERT_TRUE(
        PumpUntil({&a, &b, &watcher}, [&] { return a.TextOf("SpectatorCount") == "1 WATCHING"; }));

    int seenByPlayer = 0, seenByWatcher = 0;
    const auto player = CountMoves(a, seenByPlayer);
    const auto watched = CountMoves(watcher, seenByWatcher);
    ASSERT_TRUE(PlayMoves(a, 8));
    // The watcher may get a move later than the player does, so equal counts are waited for, not
    // expected at once.
    ASSERT_TRUE(PumpUntil({&a, &b, &watcher}, [&] { return seenByWatcher == seenByPlayer; }));
    watcher.Frame(1.0);
    EXPECT_EQ(watcher.TextOf("SpectatorCount"), "1 WATCHING");
    Shoot(watcher, "spectating-9x16.png");

    PlayUntilEnd(watcher);
    // Either side may win, so the check looks for the word and not for a name.
    EXPECT_NE(ResultText(watcher).find("WINS"), std::string::npos) << ResultText(watcher);
    EXPECT_EQ(seenByWatcher, seenByPlayer);
    Shoot(watcher, "spectating-result-9x16.png");
}

TEST_F(SpectateFlowTest, BackStopsWatchingAndArabicWideWindowsShowTheBanner) {
    // Connects straight to the server, as no test cuts this client off; its landscape window gives
    // the wide layout.
    GameClient wide{server.ClientSettings(), NewDataFolder(), {1920, 1080}};
    StartBoth();
    wide.ChooseLanguage("ar");
    ASSERT_TRUE(PumpUntil({&watcher, &wide}, [&] {
        return watcher.Lobby() && watcher.Lobby()->CurrentProfile() && wide.Lobby() &&
               wide.Lobby()->CurrentProfile();
    }));
    Befriend(a, watcher);
    Befriend(a, wide);
    ASSERT_TRUE(testing::StartPrivateMatch(a, b));
    WatchFromFriendsPanel(watcher);
    WatchFromFriendsPanel(wide);
    // Read on the watcher, since the wide client shows its texts in Arabic.
    ASSERT_TRUE(PumpUntil({&a, &b, &watcher, &wide},
                          [&] { return watcher.TextOf("SpectatorCount") == "2 WATCHING"; }));
    int seenByPlayer = 0, seenWide = 0;
    const auto player = CountMoves(a, seenByPlayer);
    const auto watched = CountMoves(wide, seenWide);
    ASSERT_TRUE(PlayMoves(a, 4));
    ASSERT_TRUE(PumpUntil({&a, &b, &watcher, &wide}, [&] { return seenWide == seenByPlayer; }));
    wide.Frame(1.0);
    Shoot(wide, "spectating-ar-16x9.png");

    ASSERT_TRUE(watcher.Tap("WatchingBack"));
    // Leaving must reach the players too: a's count falls from 2 to 1 because the wide client is
    // still watching.
    EXPECT_TRUE(PumpUntil(
        {&a, &b, &watcher, &wide},
        [&] { return watcher.Scene() == "Lobby" && a.TextOf("SpectatorCount") == "1 WATCHING"; }))
        << watcher.Scene() << " " << a.TextOf("SpectatorCount");
    EXPECT_FALSE(watcher.Quorvi()->Spectating());
}

TEST_F(SpectateFlowTest, ASpectatorsLostConnectionWatchesAgainAndSeesTheMatchGoOn) {
    WatchARoomMatch();
    if (HasFatalFailure()) return;
    bool restored = false;
    // Subscribed before the connection is dropped, so the event cannot come and go unheard.
    engine::EventSubscription<> back(watcher.Quorvi()->ConnectionRestored,
                                     [&] { restored = true; });
    watcherRelay.DropConnections();
    ASSERT_TRUE(PumpUntil({&a, &b, &watcher}, [&] { return restored; }));
    EXPECT_TRUE(watcher.Quorvi()->Spectating());
    int seenByWatcher = 0;
    // Counting starts after the connection is back, so the three moves awaited below must have
    // come over the new one.
    const auto watched = CountMoves(watcher, seenByWatcher);
    ASSERT_TRUE(PumpUntil({&a, &b, &watcher}, [&] {
        a.PlayTurnStep();
        b.PlayTurnStep();
        return seenByWatcher >= 3;
    }));
    EXPECT_TRUE(watcher.Engine().FindNode("WatchingBanner")) << "still watching, read-only";
}

}  // namespace
}  // namespace velmora::testing
