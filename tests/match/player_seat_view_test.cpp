/*
 * Checks the texts, marker and glow that a seat plate shows for its player, turn, timer and
 * microphone. The fixture builds the plate from bare nodes and hands them to Configure, which must
 * come before the other calls because it gives the view the parts to write to. Each test then
 * calls the view directly and reads those parts back, without running a frame.
 */
#include "match/player_seat_view.hpp"

#include <gtest/gtest.h>

#include "engine/headless/headless_app.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

namespace velmora::presentation {
namespace {

class PlayerSeatViewTest : public ::testing::Test {
  protected:
    PlayerSeatViewTest() {
        engine::Node& plate = engine.CreateNode("Plate");
        const auto text = [&](const char* name) {
            return &engine.CreateNode(name, &plate).AddComponent<engine::Text>();
        };
        glow = &engine.CreateNode("Glow", &plate).AddComponent<engine::Image>();
        name = text("Name");
        level = text("Level");
        timer = text("Timer");
        mic = text("Mic");
        connection = text("Connection");
        seat = &plate.AddComponent<PlayerSeatView>();
        // Colour 2 is the seat's own. The null stands for a part that these tests do without.
        seat->Configure(2, nullptr, glow, name, level, timer, mic, connection);
    }

    // The snapshot is a local that ends with this call, while the tests read UserId afterwards, so
    // the view cannot rely on the pointer staying valid.
    void Bind(const std::string& username, bool connected, bool bot) {
        networking::PlayerSnapshot player;
        player.userId = "u-7";
        player.username = username;
        player.connected = connected;
        player.botControlled = bot;
        seat->Bind(&player);
    }

    engine::HeadlessApp app{100, 100};
    engine::Engine& engine = app.GetEngine();
    PlayerSeatView* seat = nullptr;
    engine::Image* glow = nullptr;
    engine::Text *name = nullptr, *level = nullptr, *timer = nullptr, *mic = nullptr,
                 *connection = nullptr;
};

TEST_F(PlayerSeatViewTest, BindShowsTheSeatsTexts) {
    struct Case {
        const char* username;
        bool connected;
        bool bot;
        const char* shownName;
        const char* marker;
        engine::Color markerColor;
    };
    // A name of spaces counts as empty and falls back to PLAYER. In the last case the player is
    // both disconnected and run by a bot, and the bot marker wins.
    const Case cases[] = {
        {"Mira", true, false, "Mira", "●", PlayerSeatView::ConnectedColor},
        {"   ", true, false, "PLAYER", "●", PlayerSeatView::ConnectedColor},
        {"", false, false, "PLAYER", "○", PlayerSeatView::DisconnectedColor},
        {"Mira", false, true, "Mira", "BOT", PlayerSeatView::BotColor},
    };
    for (const Case& c : cases) {
        Bind(c.username, c.connected, c.bot);
        EXPECT_TRUE(seat->GetNode().ActiveSelf());
        EXPECT_EQ(seat->UserId(), "u-7");
        EXPECT_EQ(name->GetText(), c.shownName);
        EXPECT_EQ(level->GetText(), "LV 1");
        EXPECT_EQ(connection->GetText(), c.marker);
        EXPECT_EQ(connection->GetColor(), c.markerColor);
    }
    EXPECT_EQ(seat->Color(), 2);
}

TEST_F(PlayerSeatViewTest, ABotTakingOverAndLeavingAgainChangesTheMarker) {
    Bind("Mira", false, false);
    seat->SetBotControlled(true);
    EXPECT_EQ(connection->GetText(), "BOT");
    // Ending bot control leaves the marker at BOT. It changes with the next connection status,
    // here SetConnected(true).
    seat->SetBotControlled(false);
    EXPECT_EQ(connection->GetText(), "BOT");
    seat->SetConnected(true);
    EXPECT_EQ(connection->GetText(), "●");
}

TEST_F(PlayerSeatViewTest, BindingNoneHidesThePlateAndForgetsTheUser) {
    Bind("Mira", true, false);
    // Null means an empty seat: the plate is hidden and UserId holds no value, rather than the id
    // of the last player.
    seat->Bind(nullptr);
    EXPECT_FALSE(seat->GetNode().ActiveSelf());
    EXPECT_FALSE(seat->UserId().has_value());
}

TEST_F(PlayerSeatViewTest, TurnAndTimerShowWholeSecondsCountedUp) {
    seat->SetTurn(true, 14.2f);
    EXPECT_TRUE(glow->GetNode().ActiveSelf());
    EXPECT_EQ(timer->GetText(), "15");
    // Part seconds round up, so 0.01 still shows 1 and 0 appears when the time is really over.
    // Whole values stay as they are, and negative ones show 0.
    const std::pair<float, const char*> timers[] = {{3.0f, "3"}, {0.01f, "1"}, {0, "0"}, {-2, "0"}};
    for (const auto& [seconds, shown] : timers) {
        seat->SetTimer(seconds);
        EXPECT_EQ(timer->GetText(), shown);
    }
    seat->SetTurn(false, 9);
    EXPECT_FALSE(glow->GetNode().ActiveSelf());
    EXPECT_FALSE(timer->GetNode().ActiveSelf());
    EXPECT_EQ(timer->GetText(), "");
    // A timer value that comes after the turn has ended must not bring the text back.
    seat->SetTimer(5);
    EXPECT_EQ(timer->GetText(), "");
}

TEST_F(PlayerSeatViewTest, MicrophoneMarkerAndMissingPartsAreSkipped) {
    seat->SetMicrophone(true);
    EXPECT_EQ(mic->GetText(), "MIC");
    seat->SetMicrophone(false);
    EXPECT_EQ(mic->GetText(), "MUTE");
    // Every part is now null, so the calls below have nothing to write to and must skip it. Bind
    // still has to record the user, which the last check reads.
    seat->Configure(1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    Bind("Mira", true, true);
    seat->SetTurn(true, 3);
    seat->SetTimer(2);
    seat->SetMicrophone(true);
    EXPECT_EQ(seat->UserId(), "u-7");
}

}  // namespace
}  // namespace velmora::presentation
