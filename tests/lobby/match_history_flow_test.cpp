/*
 * Plays matches between two clients on a test server, or one client against a bot, then checks
 * what the history panel, the replay and the progress charts make of them. The fixture owns the
 * server and both clients. SetUp brings the clients to the lobby, and PlayMatchThatBGivesUp takes
 * them through a match and back there, so a test can call it several times. The replay test
 * records live events with SeenCards and compares them with the replay through ExpectShows.
 * OpenReplay taps a button of the history panel, so OpenHistory has to come first.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.hpp"
#include "engine/scene/node.hpp"
#include "lobby/lobby_controller.hpp"
#include "lobby/match_history_panel_controller.hpp"
#include "lobby/progress_charts_controller.hpp"
#include "lobby/progress_charts_view.hpp"
#include "match/match_autoplay.hpp"
#include "match/match_presentation_controller.hpp"
#include "match/offline_match_controller.hpp"
#include "match/pawn_board.hpp"
#include "match/pawn_view.hpp"
#include "match/replay_match_controller.hpp"
#include "networking/services/match_realtime_service.hpp"
#include "tests/app/support/game_client.hpp"
#include "tests/lobby/looks.hpp"
#include "tests/networking/support/test_server.hpp"

namespace velmora::testing {
namespace {

// Two players end a quick match (one gives up) and the winner finds it in the history of
// their profile, in both languages and window shapes (the pictures are for people to look at).
class MatchHistoryFlowTest : public ::testing::TestWithParam<Look> {
  protected:
    // The server is declared before the clients because their initialisers call its
    // ClientSettings(). Members are destroyed in reverse order, so both clients are gone before
    // the server is.
    networking::testing::TestServer server{
        [](server::ServerConfig& config) { config.MinRewardedTurns = 0; }};
    GameClient a{server.ClientSettings(), NewDataFolder(), GetParam().screen};
    GameClient b{server.ClientSettings(), NewDataFolder(), GetParam().screen};
    // Unique to this process, so that runs side by side never share a picture.
    std::filesystem::path shots =
        std::filesystem::path(VELMORA_SCREENSHOT_DIR) / ("history-" + std::to_string(::getpid()));

    void SetUp() override {
        ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return InLobby(a) && InLobby(b); }));
        for (GameClient* client : {&a, &b}) ChooseLanguage(*client, GetParam().language);
    }

    void Shoot(GameClient& client, const std::string& name) {
        std::filesystem::create_directories(shots);
        const std::filesystem::path file = shots / (name + "-" + GetParam().name + ".png");
        client.Screenshot(file);
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }

    // A quick match of a and b, played by taps until `enough` holds of the taps made, that b
    // gives up; both back in the lobby.
    void PlayMatchThatBGivesUp(const std::function<bool(int)>& enough,
                               const std::string& mode = "QuickOneVsOne") {
        for (GameClient* client : {&a, &b}) {
            ASSERT_TRUE(client->Tap("PlayOnline"));
            ASSERT_TRUE(client->Tap(mode));
        }
        // A presenter alone is not enough: both sides must also have a colour of 0 or higher
        // before the first turn is played.
        ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
            return a.Presenter() && b.Presenter() && a.Presenter()->LocalColor() >= 0 &&
                   b.Presenter()->LocalColor() >= 0;
        }));
        // Counts the successful steps of both clients together. The condition is asked once per
        // round, after both have had a go, so the count can pass a limit: from 11, two successful
        // steps give 13. A condition on it should therefore compare with >= and not ==.
        int drawn = 0;
        ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
            drawn += a.PlayTurnStep() ? 1 : 0;
            drawn += b.PlayTurnStep() ? 1 : 0;
            return enough(drawn);
        }));
        ASSERT_TRUE(b.Tap("SurrenderButton"));
        ASSERT_TRUE(b.Tap("ConfirmButton"));
        ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return ResultShown(a) && ResultShown(b); }));
        for (GameClient* client : {&a, &b}) ASSERT_TRUE(client->Tap("BackButton"));
        ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return InLobby(a) && InLobby(b); }));
    }

    // What one player was shown of each card: the card, and every pawn once its move was made.
    struct SeenCard {
        networking::CardResultMessage card;
        std::map<std::pair<int, int>, int> pawns;  // (colour, pawn) -> progress
    };

    // Follows what `client` is shown card by card, from the start of its next match.
    class SeenCards {
      public:
        // Both handlers capture this, so the object must not be copied or moved while it is
        // subscribed. The constructor subscribes at once, so it has to run before the match whose
        // cards are wanted.
        explicit SeenCards(GameClient& client)
            : cards_(client.Realtime()->CardResultReceived,
                     [this](const networking::CardResultMessage& card) {
                         // A new card starts with the board as it stands, so a card that moves
                         // nothing keeps the pawns of the card before it.
                         seen.push_back({card, board_});
                     }),
              moves_(client.Realtime()->MoveApplied,
                     [this](const networking::MoveAppliedMessage& move) {
                         // If pawn 1 of colour 0 goes to 14 and captures pawn 3 of colour 2, the
                         // board gets {0, 1} = 14 and {2, 3} = -1.
                         board_[{move.color, move.pawnIndex}] = move.to;
                         if (move.capture)
                             board_[{move.capture->color, move.capture->pawnIndex}] = -1;
                         // The move belongs to the newest card, so that card's copy of the board
                         // is replaced. A move ahead of the first card changes only board_, which
                         // the first card then copies.
                         if (!seen.empty()) seen.back().pawns = board_;
                     }) {
            // Colours 0 and 2 start with four pawns each at -1, the value a captured pawn also
            // gets. Filling in all eight makes ExpectShows check the pawns that have not moved yet
            // as well.
            for (int color : {0, 2}) {
                for (int pawn = 0; pawn < 4; ++pawn) board_[{color, pawn}] = -1;
            }
        }
        std::vector<SeenCard> seen;

      private:
        // The board and the list of cards stand before the subscriptions, so on destruction the
        // subscriptions go first, while the data their handlers write to still exists.
        std::map<std::pair<int, int>, int> board_;
        engine::EventSubscription<const networking::CardResultMessage&> cards_;
        engine::EventSubscription<const networking::MoveAppliedMessage&> moves_;
    };

    // The pawns of the replay's views, and its card, are what `seen` was shown.
    static void ExpectShows(GameClient& client, const presentation::ReplayMatchController& replay,
                            const SeenCard& seen) {
        // A failed ASSERT returns from this helper only: it keeps an empty optional from being
        // read below, but the calling test carries on.
        ASSERT_TRUE(replay.ShownCard().has_value());
        EXPECT_EQ(replay.ShownCard()->cardNumber, seen.card.cardNumber);
        EXPECT_EQ(replay.ShownCard()->color, seen.card.color);
        EXPECT_EQ(replay.ShownCard()->value, seen.card.value);
        for (const auto& [pawn, progress] : seen.pawns) {
            engine::Node* node = client.Engine().FindNode(
                "Pawn" + presentation::PawnBoard::Key(pawn.first, pawn.second));
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->GetComponent<presentation::PawnView>()->Progress(), progress)
                << "card " << seen.card.cardNumber << " pawn " << pawn.first << ":" << pawn.second;
        }
    }

    // REPLAY on the history's first row, and the replay once it has loaded; null without one.
    static presentation::ReplayMatchController* OpenReplay(GameClient& client) {
        presentation::ReplayMatchController* replay = nullptr;
        // The tap is tried first, so when it fails there is no waiting and the result is null.
        const bool opened =
            client.Tap("Replay") && PumpUntil({&client}, [&] {
                // The controller is looked up afresh at each check, because the scene changes
                // during the wait. Until the match scene is there the pointer stays null, and a
                // card count above 0 tells that the replay has loaded.
                replay = client.Scene() == "Match"
                             ? client.Engine().FindComponent<presentation::ReplayMatchController>()
                             : nullptr;
                return replay && replay->CardCount() > 0;
            });
        return opened ? replay : nullptr;
    }

    lobby::MatchHistoryPanelController* OpenHistory(GameClient& client) {
        // EXPECT is used because gtest's ASSERT macros need a function that returns void. Callers
        // therefore have to check the returned pointer themselves.
        EXPECT_TRUE(client.Tap("ProfileButton"));
        Shoot(client, "profile");
        EXPECT_TRUE(client.Tap("History"));
        auto* history = client.Engine().FindComponent<lobby::MatchHistoryPanelController>();
        EXPECT_TRUE(PumpUntil({&client}, [&] { return history && history->Page(); }));
        return history;
    }
};

TEST_P(MatchHistoryFlowTest, TheWinnerFindsTheEndedMatchInTheProfilesHistory) {
    PlayMatchThatBGivesUp([](int taps) { return taps >= 12; });
    lobby::MatchHistoryPanelController* history = OpenHistory(a);
    ASSERT_NE(history, nullptr);
    ASSERT_EQ(history->Page()->matches.size(), 1u);
    const networking::HistoryMatch& row = history->Page()->matches[0];
    EXPECT_EQ(row.result, "won");
    EXPECT_EQ(row.cardCheck, "verified");
    EXPECT_NE(a.Engine().FindNode("HistoryRow0"), nullptr);
    EXPECT_EQ(a.Engine().FindNode("HistoryRow1"), nullptr) << "one match, one row";
    // The exact words are compared in English only; the checks above hold for both languages.
    if (English(GetParam())) {
        const networking::ProfileResponse& other = *b.Lobby()->CurrentProfile();
        // A player without a display name is expected in the row under the username.
        const std::string name = other.displayName.empty() ? other.username : other.displayName;
        EXPECT_EQ(a.TextOf("Players"), "vs " + name);
        EXPECT_EQ(a.TextOf("Result"), "WON  \u00b7  Cards verified");
        EXPECT_NE(a.TextOf("When").find("1 VS 1"), std::string::npos) << a.TextOf("When");
    }
    Shoot(a, "history");
}

TEST_P(MatchHistoryFlowTest, AReplayShowsCardByCardWhatThePlayerSawLive) {
    // The recorder is built in place before the match starts, so the first card is not missed. The
    // optional lets the test end the subscriptions before the replay opens.
    std::optional<SeenCards> live;
    live.emplace(a);
    PlayMatchThatBGivesUp([&](int) { return live->seen.size() >= 30; });
    // The cards are copied out first, because reset() destroys the recorder together with its
    // list.
    const std::vector<SeenCard> seen = live->seen;
    live.reset();
    ASSERT_GE(seen.size(), 20u);
    ASSERT_NE(OpenHistory(a), nullptr);
    presentation::ReplayMatchController* replay = OpenReplay(a);
    ASSERT_NE(replay, nullptr);
    EXPECT_TRUE(replay->Problem().empty()) << replay->Problem();
    ASSERT_EQ(replay->CardCount(), static_cast<int>(seen.size()));

    // Forward card by card with the button to the end, where the result shows, one back, and
    // about by the scrub bar's seek.
    for (std::size_t card = 0; card < seen.size(); ++card) {
        ASSERT_TRUE(a.Tap("ReplayStepForward")) << card;
        ExpectShows(a, *replay, seen[card]);
    }
    EXPECT_TRUE(ResultShown(a));
    ASSERT_TRUE(a.Tap("ReplayStepBack"));
    // With 30 cards, one step back from the end leaves 29 shown, and the newest of those is
    // seen[28], which is size - 2.
    ExpectShows(a, *replay, seen[seen.size() - 2]);
    // The jumps go both ways: with 30 cards, SeekTo gets 30, 1, 16 and then 4. The last one ends
    // away from the end, which the check for a hidden result after the loop relies on.
    for (const std::size_t card :
         {seen.size() - 1, std::size_t{0}, seen.size() / 2, std::size_t{3}}) {
        {
            // The seek is called on the controller directly and not through the client, so the
            // engine is bound by hand. The inner braces end the binding before the next frame.
            engine::Engine::Binding bound(a.Engine());
            // SeekTo takes the number of cards shown, not an index, hence the + 1: index 0 means
            // one card shown.
            replay->SeekTo(static_cast<int>(card) + 1);
        }
        a.Frame();
        ExpectShows(a, *replay, seen[card]);
    }
    EXPECT_FALSE(ResultShown(a)) << "the result shows only at the end";
    {
        engine::Engine::Binding bound(a.Engine());
        replay->SeekTo(static_cast<int>(seen.size() / 2));
    }
    for (int frame = 0; frame < 30; ++frame) a.Frame();
    Shoot(a, "replay-mid");

    // Played at x8 from there to the end, where the result and the card check show.
    for (int tap = 0; tap < 3; ++tap) ASSERT_TRUE(a.Tap("ReplaySpeed"));
    EXPECT_EQ(replay->Speed(), 8);
    ASSERT_TRUE(a.Tap("ReplayPlay"));
    EXPECT_TRUE(replay->Playing());
    ASSERT_TRUE(PumpUntil({&a}, [&] { return ResultShown(a); }));
    EXPECT_EQ(replay->Shown(), replay->CardCount());
    EXPECT_EQ(replay->CardCheck().Result, networking::CardCheckResult::Outcome::Verified)
        << replay->CardCheck().Message;
    if (English(GetParam())) {
        EXPECT_EQ(a.TextOf("CardCheckVerdict"), "Cards verified");
    }
    for (int frame = 0; frame < 30; ++frame) a.Frame();
    Shoot(a, "replay-end");
    ASSERT_TRUE(a.Tap("BackButton"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return InLobby(a); }));
}

TEST_P(MatchHistoryFlowTest, ALocalMatchIsInTheDevicesHistoryAndReplays) {
    ASSERT_TRUE(a.Tap("PlayOffline"));
    ASSERT_TRUE(a.Tap("Easy"));
    ASSERT_TRUE(PumpUntil({&a}, [&] {
        return a.Scene() == "Match" &&
               a.Engine().FindComponent<presentation::OfflineMatchController>() != nullptr;
    }));
    // The match is played out within this call. It must have finished, since the next step taps
    // the result's BackButton.
    ASSERT_TRUE(presentation::MatchAutoplay(a.App()).Run().finished);
    ASSERT_TRUE(a.Tap("BackButton"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return InLobby(a); }));

    lobby::MatchHistoryPanelController* history = OpenHistory(a);
    ASSERT_NE(history, nullptr);
    // The panel does not open on the device's matches; this tap switches the source, and the page
    // is read straight after it without a wait.
    ASSERT_TRUE(a.Tap("HistorySource"));
    ASSERT_TRUE(history->OnDevice());
    ASSERT_EQ(history->Page()->matches.size(), 1u);
    EXPECT_EQ(history->Page()->matches[0].mode, "offline");
    if (English(GetParam())) {
        EXPECT_NE(a.TextOf("When").find("AGAINST A BOT"), std::string::npos) << a.TextOf("When");
        // The label names the source that a tap would switch to, so it reads ONLINE while the
        // device's matches are listed.
        EXPECT_EQ(history->sourceLabel->GetText(), "ONLINE");
    }
    Shoot(a, "history-device");

    presentation::ReplayMatchController* replay = OpenReplay(a);
    ASSERT_NE(replay, nullptr);
    EXPECT_TRUE(replay->LocalMatch());
    EXPECT_TRUE(replay->Problem().empty()) << replay->Problem();
    {
        engine::Engine::Binding bound(a.Engine());
        replay->SeekTo(replay->CardCount() / 2);
    }
    for (int frame = 0; frame < 30; ++frame) a.Frame();
    Shoot(a, "replay-local-mid");
}

TEST_P(MatchHistoryFlowTest, TheProgressPanelDrawsTheRatingAndTheResultsByMode) {
    const auto fewTaps = [](int taps) { return taps >= 6; };
    // Two ranked matches and a quick one give three matches on the profile. The rating line also
    // has three points, but for another reason: one before the ranked matches and one after each,
    // with none for the quick match.
    PlayMatchThatBGivesUp(fewTaps, "RankedOneVsOne");
    PlayMatchThatBGivesUp(fewTaps, "RankedOneVsOne");
    PlayMatchThatBGivesUp(fewTaps);
    // Being back in the lobby does not prove that the profile has caught up, so the test waits for
    // all three matches before it opens the charts.
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Lobby()->CurrentProfile()->matches == 3; }));
    ASSERT_TRUE(a.Tap("ProfileButton"));
    ASSERT_TRUE(a.Tap("Progress"));
    auto* progress = a.Engine().FindComponent<lobby::ProgressChartsController>();
    ASSERT_TRUE(PumpUntil({&a}, [&] { return progress && progress->Loaded(); }));
    const std::vector<engine::Vec2>& points = progress->charts->RatingPoints();
    ASSERT_EQ(points.size(), 3u) << "the rating before the two ranked matches, and after each";
    const bool rightToLeft = !English(GetParam());
    for (std::size_t i = 1; i < points.size(); ++i) {
        // In Arabic newer points lie further left: at x 300, 200, 100 each comparison is true, as
        // rightToLeft is. In English 100, 200, 300 makes both sides false.
        EXPECT_EQ(points[i].x < points[i - 1].x, rightToLeft) << "newer to the reading's end";
        EXPECT_GT(points[i].y, points[i - 1].y) << "each win raised the rating";
    }
    const std::vector<float>& bars = progress->charts->BarLefts();
    // The ranked and quick matches are all one against one and share a single group, so there are
    // two bars and not four. Index 0 holds the wins and index 1 the losses.
    ASSERT_EQ(bars.size(), 2u) << "one mode: its wins and its losses";
    EXPECT_EQ(bars[1] < bars[0], rightToLeft) << "wins first in the reading direction";
    Shoot(a, "progress");
}

INSTANTIATE_TEST_SUITE_P(Looks, MatchHistoryFlowTest, ::testing::ValuesIn(kLooks), LookName);

}  // namespace
}  // namespace velmora::testing
