#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "engine/engine.hpp"
#include "engine/localization/localization.hpp"
#include "match/first_match_hint_controller.hpp"
#include "match/player_seat_view.hpp"
#include "settings/settings_service.hpp"
#include "tests/app/support/table_texts.hpp"
#include "tests/lobby/online_fixture.hpp"

namespace velmora::testing {
namespace {

bool Shown(GameClient& client, const char* node) {
    return client.Engine().FindNode(node) != nullptr;
}

// The "YOU" marks of a client's plates: true for each shown plate that carries it.
std::vector<int> OwnPlates(GameClient& client) {
    std::vector<int> colors;
    for (int color = 0; color < 4; ++color) {
        engine::Node* seat = client.Engine().FindNode("Seat" + std::to_string(color));
        if (seat && seat->Find("You") && seat->Find("You")->ActiveSelf()) colors.push_back(color);
    }
    return colors;
}

using NewcomerFlowTest = OnlineFixture;

// The first start offers a display name; the server checks it (a refusal stays on the offer
// with the server's reason), a saved one is the account's and the offer does not come again.
TEST_F(NewcomerFlowTest, TheFirstStartOffersADisplayNameThatTheServerKeeps) {
    StartBoth();
    ASSERT_TRUE(PumpUntil({&a}, [&] { return Shown(a, "NamePrompt"); }));
    engine::TextInput* input =
        a.Engine().FindNode("NamePromptInput")->GetComponent<engine::TextInput>();
    input->SetText("ab");
    ASSERT_TRUE(a.Tap("NamePromptSave"));
    ASSERT_TRUE(PumpUntil({&a}, [&] {
        return a.TextOf("Status").find("3 to 20 characters") != std::string::npos;
    })) << a.TextOf("Status");
    EXPECT_TRUE(Shown(a, "NamePrompt"));

    input->SetText("  Amal Q ");
    ASSERT_TRUE(a.Tap("NamePromptSave"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return !Shown(a, "NamePrompt"); }));
    EXPECT_EQ(a.Lobby()->CurrentProfile()->displayName, "Amal Q");
    EXPECT_EQ(a.TextOf("PlayerName"), "Amal Q");

    a.Restart();
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Lobby() && a.Lobby()->CurrentProfile(); }));
    EXPECT_EQ(a.Lobby()->CurrentProfile()->displayName, "Amal Q") << "kept by the server";
    a.Frame();
    EXPECT_FALSE(Shown(a, "NamePrompt"));
}

// LATER, or the back key, puts the offer away for good; the back key that closes the rules
// card over it leaves the offer as it is.
TEST_F(NewcomerFlowTest, LaterPutsTheOfferAwayForGood) {
    StartBoth();
    ASSERT_TRUE(PumpUntil({&b}, [&] { return Shown(b, "NamePrompt"); }));
    ASSERT_TRUE(b.Tap("RulesButton"));
    b.Frame();
    b.App().Input().PressKey(engine::Key::Back);
    EXPECT_FALSE(Shown(b, "RulesCard"));
    EXPECT_TRUE(Shown(b, "NamePrompt"));
    ASSERT_TRUE(b.Tap("NamePromptLater"));
    EXPECT_FALSE(Shown(b, "NamePrompt"));
    b.Restart();
    ASSERT_TRUE(PumpUntil({&b}, [&] { return b.Lobby() && b.Lobby()->CurrentProfile(); }));
    b.Frame();
    EXPECT_FALSE(Shown(b, "NamePrompt"));
    EXPECT_TRUE(b.Lobby()->CurrentProfile()->displayName.empty());
}

// Online each player's own plate, and only that one, says "YOU", on both screens.
TEST_F(NewcomerFlowTest, EachPlayerSeesTheirOwnPlateMarked) {
    StartPrivateMatch();
    a.Frame();
    b.Frame();
    EXPECT_EQ(OwnPlates(a), std::vector<int>{a.Presenter()->LocalColor()});
    EXPECT_EQ(OwnPlates(b), std::vector<int>{b.Presenter()->LocalColor()});
}

// Online the player's own first card is explained at once when it leaves every pawn in the
// yard (any card but a six), and not when it brings one out.
TEST_F(NewcomerFlowTest, AnOnlineFirstCardWithoutASixExplainsTheYard) {
    StartPrivateMatch();
    std::optional<int> firstCard;
    engine::EventSubscription<const networking::CardResultMessage&> cards(
        a.Realtime()->CardResultReceived, [&](const networking::CardResultMessage& message) {
            if (!firstCard && message.color == a.Presenter()->LocalColor())
                firstCard = message.value;
        });
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        if (!firstCard) a.PlayTurnStep();
        return firstCard.has_value();
    }));
    a.Frame();
    auto* hints = a.Engine().FindComponent<presentation::FirstMatchHintController>();
    ASSERT_NE(hints, nullptr);
    if (*firstCard == 6) {
        EXPECT_FALSE(Shown(a, "HintBanner"));
    } else {
        EXPECT_TRUE(Shown(a, "HintBanner")) << *firstCard;
        EXPECT_EQ(hints->Shown(), presentation::FirstMatchHint::LeaveYard);
    }
}

// The rules card opens from the lobby and from the match, and CLOSE or the back key closes it.
TEST_F(NewcomerFlowTest, TheRulesCardOpensFromTheLobbyAndTheMatchAndCloses) {
    StartBoth();
    ASSERT_TRUE(a.Tap("RulesButton"));
    a.Frame();
    EXPECT_TRUE(Shown(a, "RulesCard"));
    EXPECT_EQ(a.TextOf("RulesTitle"), "HOW TO PLAY");
    ASSERT_TRUE(a.Tap("RulesClose"));
    EXPECT_FALSE(Shown(a, "RulesCard"));
    ASSERT_TRUE(a.Tap("RulesButton"));
    a.Frame();
    a.App().Input().PressKey(engine::Key::Back);
    EXPECT_FALSE(Shown(a, "RulesCard"));

    StartPrivateMatch();
    ASSERT_TRUE(a.Tap("RulesButton"));
    a.Frame();
    EXPECT_TRUE(Shown(a, "RulesCard"));
    a.App().Input().PressKey(engine::Key::Escape);
    EXPECT_FALSE(Shown(a, "RulesCard"));
}

struct Look {
    const char* shape;
    engine::ScreenSize screen;
    const char* language;
};

void PrintTo(const Look& look, std::ostream* out) {
    *out << look.shape << " " << look.language;
}

constexpr Look kLooks[] = {{"9x16", {1080, 1920}, "en"},
                           {"9x16", {1080, 1920}, "ar"},
                           {"16x9", {1920, 1080}, "en"},
                           {"16x9", {1920, 1080}, "ar"}};

// Pictures for people to look at: the rules card, a first-match hint and an online match
// with the "YOU" plate, at two window shapes, in English and in Arabic.
class NewcomerScreenshotsTest : public ::testing::TestWithParam<Look> {
  protected:
    networking::testing::TestServer server;
    std::filesystem::path folder = std::filesystem::path(VELMORA_SCREENSHOT_DIR) / "newcomer";

    // Takes the picture, after checking that every visible text came from the tables.
    void Shoot(GameClient& client, const std::string& name) {
        engine::Localization& tables = client.Engine().GetLocalization();
        tables.SetMarkTableTexts(true);
        for (const std::string& text : TextsNotFromTheTables(client.Engine())) {
            ADD_FAILURE() << name << ": " << text;
        }
        tables.SetMarkTableTexts(false);
        std::filesystem::create_directories(folder);
        const std::filesystem::path file =
            folder / (name + "-" + GetParam().shape + "-" + GetParam().language + ".png");
        std::filesystem::remove(file);
        client.Screenshot(file);
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }

    static void Choose(GameClient& client, const char* language) {
        engine::Engine::Binding bound(client.Engine());
        settings::SettingsValues values = settings::SettingsService::Instance()->Values();
        values.language = language;
        settings::SettingsService::Instance()->Save(values);
    }
};

TEST_P(NewcomerScreenshotsTest, RulesCardHintAndOwnPlate) {
    GameClient a{server.ClientSettings(), NewDataFolder(), GetParam().screen};
    GameClient b{server.ClientSettings(), NewDataFolder(), GetParam().screen};
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        return a.Lobby() && a.Lobby()->CurrentProfile() && b.Lobby() && b.Lobby()->CurrentProfile();
    }));
    Choose(a, GetParam().language);
    a.Frame();
    Shoot(a, "lobby-name-offer");
    ASSERT_TRUE(a.Tap("RulesButton"));
    a.Frame();
    Shoot(a, "rules-card");
    ASSERT_TRUE(a.Tap("RulesClose"));

    ASSERT_TRUE(a.Tap("PlayOffline"));
    ASSERT_TRUE(a.Tap("Easy"));
    ASSERT_TRUE(PumpUntil({&a}, [&] {
        return a.Engine().FindComponent<presentation::FirstMatchHintController>() != nullptr;
    }));
    a.Frame();
    a.Engine().FindComponent<presentation::FirstMatchHintController>()->Offer(
        presentation::FirstMatchHint::LeaveYard);
    a.Frame();
    Shoot(a, "match-hint");
    ASSERT_TRUE(a.Tap("LeaveButton"));
    ASSERT_TRUE(a.Tap("LeaveConfirmButton") || a.Tap("ConfirmButton"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Lobby() && a.Lobby()->CurrentProfile(); }));

    ASSERT_TRUE(StartPrivateMatch(a, b));
    a.Frame(1.0);
    Shoot(a, "match-online-you");
}

INSTANTIATE_TEST_SUITE_P(Looks, NewcomerScreenshotsTest, ::testing::ValuesIn(kLooks),
                         [](const ::testing::TestParamInfo<Look>& info) {
                             return std::string("Shape") + info.param.shape + "_" +
                                    info.param.language;
                         });

}  // namespace
}  // namespace velmora::testing
