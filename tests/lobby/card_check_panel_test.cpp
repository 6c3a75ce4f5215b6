#include <gtest/gtest.h>

#include <filesystem>

#include "networking/services/match_realtime_service.hpp"
#include "tests/lobby/online_fixture.hpp"

namespace velmora::testing {
namespace {

using networking::CardCheckResult;

// Two whole apps play a quick match by taps to its end: each checks every card it saw
// against the server's commitment and shows the verdict and the card record on the result
// panel (and a picture of it, for people to look at).
TEST_F(OnlineFixture, BothClientsVerifyTheCardsOfAWholeMatchOnTheResultPanel) {
    StartBoth();
    for (GameClient* client : {&a, &b}) {
        ASSERT_TRUE(client->Tap("PlayOnline"));
        ASSERT_TRUE(client->Tap("QuickOneVsOne"));
    }
    WaitForMatchScenes();
    ASSERT_TRUE(PumpUntil(
        {&a, &b},
        [&] {
            a.PlayTurnStep();
            b.PlayTurnStep();
            return ResultShown(a) && ResultShown(b);
        },
        120));

    for (GameClient* client : {&a, &b}) {
        const CardCheckResult* check = client->Realtime()->LastCardCheck();
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(check->Result, CardCheckResult::Outcome::Verified) << check->Message;
        EXPECT_GT(check->CardsChecked, 10);
        EXPECT_EQ(client->TextOf("CardCheckVerdict"), "Cards verified");
        const std::string shown = client->TextOf("CardRecordText");
        EXPECT_NE(shown.find("Red: 1\u00d7"), std::string::npos) << shown;
        EXPECT_NE(shown.find("Yellow: 1\u00d7"), std::string::npos) << shown;
        EXPECT_NE(shown.find("longest wait for a six"), std::string::npos) << shown;
    }
    EXPECT_EQ(a.TextOf("CardRecordText"), b.TextOf("CardRecordText"))
        << "both saw every card of the match";

    const std::filesystem::path folder = VELMORA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "match-result-cards-verified.png";
    std::filesystem::remove(file);
    a.Screenshot(file);
    EXPECT_TRUE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace velmora::testing
