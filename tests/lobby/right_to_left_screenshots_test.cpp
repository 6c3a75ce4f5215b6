#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/scene/node.hpp"
#include "engine/ui/text.hpp"
#include "lobby/lobby_controller.hpp"
#include "tests/lobby/online_fixture.hpp"

namespace velmora::testing {
namespace {

// Pictures for people to look at, of one client laid out right to left with a few Arabic
// texts beside the other one left to right: the lobby's home, the settings screen and an
// online match. The screens mirror, the board and the seat plates' places do not.
class RightToLeftScreenshotsTest : public OnlineFixture {
  protected:
    std::filesystem::path folder = std::filesystem::path(VELMORA_SCREENSHOT_DIR) / "rtl";

    void Shoot(GameClient& client, const std::string& name) {
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / (name + ".png");
        std::filesystem::remove(file);
        client.Screenshot(file);
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }

    // Laid out now: the clients draw (and lay out) only for screenshots.
    static engine::RectF RectOf(GameClient& client, const char* path) {
        client.Engine().UpdateLayout();
        engine::Node* node = client.Engine().FindNode(path);
        return node ? node->Rect().ScreenRect() : engine::RectF{};
    }

    // Puts a test text on a label named by a node and a path below it ("Settings/Panel/Title").
    static void Say(GameClient& client, const std::string& path, const char* text) {
        const std::size_t slash = path.find('/');
        engine::Node* node = client.Engine().FindNode(path.substr(0, slash));
        if (node && slash != std::string::npos) node = node->Find(path.substr(slash + 1));
        ASSERT_NE(node, nullptr) << path;
        node->GetComponent<engine::Text>()->SetText(text);
    }

    static void ExpectMirrored(GameClient& mirrored, GameClient& plain, const char* name) {
        const engine::RectF a = RectOf(mirrored, name);
        const engine::RectF b = RectOf(plain, name);
        EXPECT_NEAR(a.x, 1080 - b.x - b.width, 0.5f) << name;
        EXPECT_NEAR(a.y, b.y, 0.5f) << name;
    }

    static void ExpectKept(GameClient& mirrored, GameClient& plain, const char* name) {
        EXPECT_NEAR(RectOf(mirrored, name).x, RectOf(plain, name).x, 0.5f) << name;
    }
};

TEST_F(RightToLeftScreenshotsTest, LobbySettingsAndMatchMirrorAroundArabicTexts) {
    StartBoth();
    a.Engine().SetLayoutDirection(engine::LayoutDirection::RightToLeft);
    Say(a, "PlayerName", "مرحبا Sam");
    Say(b, "PlayerName", "مرحبا Sam");
    Say(a, "Status", "جار البحث عن لاعبين...");
    a.Frame();
    b.Frame();
    ExpectMirrored(a, b, "Settings");
    ExpectMirrored(a, b, "PlayerName");
    Shoot(a, "lobby-home-rtl");
    Shoot(b, "lobby-home-ltr");

    ASSERT_TRUE(a.Tap("Settings"));
    ASSERT_TRUE(b.Tap("Settings"));
    Say(a, "SettingsScreen/Panel/Title", "الإعدادات");
    Say(a, "SettingsScreen/Panel/Row0/Label", "الصوت");
    a.Frame();
    ExpectMirrored(a, b, "Close");
    Shoot(a, "settings-rtl");
    Shoot(b, "settings-ltr");
    ASSERT_TRUE(a.Tap("Close"));
    ASSERT_TRUE(b.Tap("Close"));

    StartPrivateMatch();
    ASSERT_TRUE(PlayMoves(a, 8));
    a.Frame(1.0);
    b.Frame(1.0);
    Say(a, "Status", "دورك يا Sam");
    a.Frame();
    ExpectKept(a, b, "BoardFrame");
    ExpectKept(a, b, "Seat0");
    ExpectMirrored(a, b, "DrawButton");
    Shoot(a, "match-rtl");
    Shoot(b, "match-ltr");
}

}  // namespace
}  // namespace velmora::testing
