/*
 * Walks two clients through the store, a match chat and a surrender, and saves screenshots at the
 * points where item pictures matter. The whole walk runs once per window shape and language. Its
 * steps build on each other: the win effect bought in the store has to be equipped before the
 * match, because the victory at the end displays it on both clients. Waits on loaded sprites and
 * shown effects come before the pictures are taken, so that a screenshot does not catch an empty
 * frame.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/scene/node.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text_input.hpp"
#include "lobby/lobby_controller.hpp"
#include "lobby/store_panel_controller.hpp"
#include "match/cosmetic_skin_controller.hpp"
#include "match/match_chat_controller.hpp"
#include "match/match_presentation_controller.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "settings/settings_service.hpp"
#include "tests/app/support/game_client.hpp"
#include "tests/lobby/online_fixture.hpp"
#include "tests/networking/support/test_server.hpp"

namespace velmora::testing {
namespace {

// One run's parameters: size sets both windows, language goes into the settings, and shape is only
// text for the file names.
struct Look {
    const char* shape;
    engine::ScreenSize size;
    const char* language;
};
const Look kLooks[] = {{"9x16", {1080, 1920}, "en"},
                       {"16x9", {1920, 1080}, "en"},
                       {"9x16", {1080, 1920}, "ar"},
                       {"16x9", {1920, 1080}, "ar"}};

// The screens that show the items' pictures, for people to look at at two window shapes in
// both languages: the store with every row's preview and the larger preview, a chat with
// emoji and stickers, and a victory with the winner's win effect, which both players see.
class PictureScreensTest : public ::testing::TestWithParam<Look> {
  protected:
    networking::testing::TestServer server;
    GameClient a{server.ClientSettings(), NewDataFolder(), GetParam().size};
    GameClient b{server.ClientSettings(), NewDataFolder(), GetParam().size};

    // Settings are reached through a static Instance(), so the client's engine has to stay bound
    // for the whole function. Copying the current values first keeps the other settings as they
    // were.
    static void Choose(GameClient& client, const char* language) {
        engine::Engine::Binding bound(client.Engine());
        settings::SettingsValues values = settings::SettingsService::Instance()->Values();
        values.language = language;
        settings::SettingsService::Instance()->Save(values);
    }
    // With language "ar" and shape "16x9", the name store-previews becomes
    // pictures/store-previews-ar-16x9.png.
    void Shoot(GameClient& client, const std::string& name) {
        const std::filesystem::path folder =
            std::filesystem::path(VELMORA_SCREENSHOT_DIR) / "pictures";
        std::filesystem::create_directories(folder);
        const std::filesystem::path file =
            folder / (name + "-" + GetParam().language + "-" + GetParam().shape + ".png");
        // An old picture is removed first, so the check at the end proves that this run wrote the
        // file.
        std::filesystem::remove(file);
        client.Frame(0.5);
        client.Screenshot(file);
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }
    // A null node counts as not shown, so a failed FindChild can be passed straight in while a
    // wait is still running.
    static bool PictureShown(engine::Node* node) {
        engine::Node* picture = node ? node->FindChild("Picture") : nullptr;
        return picture && picture->ActiveSelf() &&
               picture->GetComponent<engine::Image>()->GetSprite().Valid();
    }
    // The lookup is dereferenced unchecked: call this only once the match scene has its chat
    // controller, which the test waits for.
    static presentation::MatchChatController& Chat(GameClient& client) {
        return *client.Engine().FindComponent<presentation::MatchChatController>();
    }
    static presentation::CosmeticSkinController& Skins(GameClient& client) {
        return *client.Engine().FindComponent<presentation::CosmeticSkinController>();
    }
};

TEST_P(PictureScreensTest, StoreChatAndVictory) {
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        return a.Lobby() && a.Lobby()->CurrentProfile() && b.Lobby() && b.Lobby()->CurrentProfile();
    }));
    // Both lobbies have loaded their profiles by now, so the language changes on a running screen.
    Choose(a, GetParam().language);
    Choose(b, GetParam().language);

    // a's store: every preview, then the larger one; a takes the free confetti win effect.
    ASSERT_TRUE(a.Tap("Store"));
    // This pointer belongs to a's lobby and is last used before the match begins, as the lobby
    // goes away with the scene change.
    lobby::StorePanelController* store = a.Lobby()->storeController;
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        if (!store->State()) return false;
        for (lobby::StoreItemRowView* row : store->frame.rows) {
            // Rows without an item or without an asset key have no picture to wait for and do not
            // hold up the loop.
            if (row->Item() && !row->Item()->assetKey.empty() &&
                !row->pictureImage->GetSprite().Valid()) {
                return false;
            }
        }
        return true;
    }));
    Shoot(a, "store-previews");
    ASSERT_TRUE(a.Tap("Picture"));
    Shoot(a, "store-preview-larger");
    ASSERT_TRUE(a.Tap("StorePreviewClose"));
    for (lobby::StoreItemRowView* row : store->frame.rows) {
        if (!row->Item() || row->Item()->id != "win_confetti") continue;
        // The row is called directly instead of through a tap, so the engine must be bound here.
        engine::Engine::Binding bound(a.Engine());
        row->OnAction();  // names the price
        row->OnAction();  // pays it
    }
    // Waiting for the equipped effect, not just the purchase, matters because the victory screen
    // later depends on it.
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        return store->State() && store->State()->equipped &&
               store->State()->equipped->winEffect == "win_confetti";
    }));
    ASSERT_TRUE(a.Tap("StorePanelBack"));

    // A private match of the two.
    ASSERT_TRUE(MeetInPrivateRoom(a, b));
    // A negative LocalColor means the client has no seat yet, so the presenter's presence alone is
    // not enough.
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        return a.Presenter() && b.Presenter() && a.Presenter()->LocalColor() >= 0 &&
               b.Presenter()->LocalColor() >= 0 &&
               a.Engine().FindComponent<presentation::MatchChatController>() &&
               b.Engine().FindComponent<presentation::MatchChatController>();
    }));
    a.Frame();
    b.Frame();

    ASSERT_TRUE(a.Tap("ChatButton"));
    ASSERT_TRUE(a.Tap("quick_well_played"));
    ASSERT_TRUE(a.Tap("emoji_laugh"));
    ASSERT_TRUE(a.Tap("sticker_trophy"));
    ASSERT_TRUE(b.Tap("ChatButton"));
    // Chat_2 and Chat_3 match the second and third messages sent, the emoji and the sticker; the
    // quick phrase needs no picture. The rocket sticker checks b's own picker, as nobody sent it.
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        engine::Node* list = Chat(b).listRoot;
        return PictureShown(list->FindChild("Chat_2")) && PictureShown(list->FindChild("Chat_3")) &&
               PictureShown(b.Engine().FindNode("sticker_rocket"));
    }));
    Shoot(b, "chat-pictures");
    ASSERT_TRUE(a.Tap("ChatClose"));
    ASSERT_TRUE(b.Tap("ChatClose"));

    // b gives up: a wins, and both see a's confetti over the board.
    ASSERT_TRUE(b.Tap("SurrenderButton"));
    ASSERT_TRUE(b.Tap("ConfirmButton"));
    // Both clients must name the same effect, although b, the loser, never equipped it.
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        return Skins(a).ShownWinEffect() == "win_confetti" &&
               Skins(b).ShownWinEffect() == "win_confetti";
    }));
    // Lets the effect run for a second, to which Shoot adds another half, so the picture shows it
    // under way.
    a.Frame(1.0);
    b.Frame(1.0);
    Shoot(a, "victory-win-effect");
    Shoot(b, "defeat-winners-effect");
}

INSTANTIATE_TEST_SUITE_P(Looks, PictureScreensTest, ::testing::ValuesIn(kLooks),
                         [](const auto& info) {
                             // Gives names such as en_tall for 1080 by 1920 and ar_wide for 1920
                             // by 1080. GoogleTest needs them unique and without characters like
                             // the hyphen.
                             return std::string(info.param.language) + "_" +
                                    (info.param.size.width > info.param.size.height ? "wide"
                                                                                    : "tall");
                         });

}  // namespace
}  // namespace velmora::testing
