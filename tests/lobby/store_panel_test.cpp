#include <gtest/gtest.h>

#include <filesystem>

#include "content/content_pack_access.hpp"
#include "engine/headless/headless_app.hpp"
#include "engine/scene/node.hpp"
#include "engine/tasks/awaitables.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "lobby/lobby_controller.hpp"
#include "lobby/lobby_scene.hpp"
#include "lobby/store_panel_controller.hpp"
#include "ui/scene_names.hpp"

namespace velmora::lobby {
namespace {

using networking::StoreItemSnapshot;

// Pack downloads that report 42 % and then wait until the test lets them finish.
class HeldDownloads : public content::ContentPackAccess {
  public:
    // Stays set once raised, so later downloads in the same test finish without being held.
    bool release = false;
    // Read only after the release, so a test may still choose the outcome while a download is
    // held.
    bool succeed = true;
    // The requests in order, with " (user)" added when the player started one. A single comparison
    // thus checks the label, the origin and that nothing else was asked for.
    std::vector<std::string> asked;

    engine::Task<bool> DownloadAsync(std::string label, bool userInitiated) override {
        asked.push_back(label + (userInitiated ? " (user)" : ""));
        // Raised before the wait, so the row already has a percentage to show while the download
        // is held.
        ProgressChanged.Raise(label, 0.42f);
        const auto released = [this] { return release; };
        co_await engine::WaitUntil(released);
        ProgressChanged.Raise(label, 1.0f);
        co_return succeed;
    }
    engine::Task<content::ContentPackState> GetStateAsync(std::string label) override {
        co_return content::ContentPackState{label, 0, true};
    }
    engine::Task<std::shared_ptr<engine::Texture>> LoadAssetAsync(std::string) override {
        co_return nullptr;
    }
};

// The remote flag fills both the label and the asset key: a remote "pawn_ember" of type "pawn"
// gets "skins-classic" and "pawn/pawn_ember.png", while a core item leaves both empty. The title
// is the id plus " title", which differs from the shipped name, so a test can tell which of the
// two a row displays.
StoreItemSnapshot Item(std::string id, std::string type, int price, std::string currency,
                       bool remote, bool active = true) {
    return {.id = id,
            .type = type,
            .title = id + " title",
            .price = price,
            .currency = currency,
            .contentLabel = remote ? "skins-classic" : "",
            .assetKey = remote ? type + "/" + id + ".png" : "",
            .remote = remote,
            .active = active};
}

// The lobby scene without the game service, opened on its store panel.
class StorePanelTest : public ::testing::Test {
  protected:
    StorePanelTest() {
        engine.RegisterScene(scenes::kLobbySceneName, BuildLobbyScene);
        engine.LoadScene(scenes::kLobbySceneName);
        app.Frames(2);
        lobby = engine.FindComponent<LobbyController>();
        store = lobby->storeController;
        lobby->ShowStore();
        app.Frames(1);
        content::ContentPackAccess::Use(&packs);
    }
    // The access point holds a plain pointer to the packs member. Members are destroyed after this
    // body has run, so the pointer is cleared while its target still exists.
    ~StorePanelTest() override { content::ContentPackAccess::Use(nullptr); }

    // One item of each row state; the inactive one at index 2.
    static networking::StoreResponse EveryState() {
        networking::StoreResponse state;
        // The position in this list is the row index the tests use. The first item has an empty
        // currency, which the row is expected to show as coins; the second costs 0 and is expected
        // to show GET instead of a price.
        state.catalog = networking::StoreCatalogSnapshot{
            .version = 1,
            .items = {Item("pawn_ember", "pawn", 150, "", true),
                      Item("card_free", "card", 0, "coins", true),
                      Item("pawn_legacy", "pawn", 999, "coins", true, false),
                      Item("board_void", "board", 20, "gems", true),
                      Item("frame_gilded", "frame", 100, "coins", true),
                      Item("board_walnut", "board", 200, "coins", true),
                      Item("card_royal", "card", 120, "coins", false),
                      Item("emoji_laugh", "emoji", 50, "coins", true),
                      Item("pawn_neon_volt", "pawn", 350, "coins", true)}};
        // Ownership is listed by type, and each id must match a catalog id exactly for its row to
        // count as owned.
        state.inventory = networking::InventorySnapshot{.cards = {"card_royal"},
                                                        .pawns = {"pawn_neon_volt"},
                                                        .boards = {"board_walnut"},
                                                        .frames = {"frame_gilded"},
                                                        .emojis = {"emoji_laugh"}};
        // Only the frame is equipped, so row 4 differs from the rows that are merely owned.
        state.equipped = networking::EquippedSnapshot{.frame = "frame_gilded"};
        state.wallet = networking::WalletSnapshot{.coins = 1234567, .gems = 12};
        return state;
    }

    // Finds a row by its node name, the prefix plus the index, and then a child by path such as
    // "Action/Label". An absent row yields "(no row)", which fails the comparison with a readable
    // message; the child itself must exist.
    std::string TextAt(int row, const char* child) {
        engine::Node* node =
            engine.FindNode(std::string(StorePanelController::RowPrefix) + std::to_string(row));
        return node ? node->Find(child)->GetComponent<engine::Text>()->GetText() : "(no row)";
    }
    bool Enabled(int row) { return store->frame.rows.at(row)->actionButton->Interactable(); }

    engine::HeadlessApp app{1080, 1920};
    // Bound to the app above it, so the app has to be declared first.
    engine::Engine& engine = app.GetEngine();
    LobbyController* lobby = nullptr;
    StorePanelController* store = nullptr;
    HeldDownloads packs;
};

TEST_F(StorePanelTest, EachRowShowsItsStateAndItsOneAction) {
    store->Show(EveryState());
    EXPECT_EQ(store->walletText->GetText(), "COINS 1,234,567    GEMS 12");
    struct Row {
        int Index;
        const char* Details;
        const char* State;
        const char* Action;
        bool Enabled;
    };
    // Index 2 is left out because its row is hidden, which is checked below. Rows 5 and 7 are both
    // owned and remote, yet only the board offers an action; the emoji's button is disabled.
    const Row rows[] = {
        {0, "PAWN \u2022 REMOTE PACK", "", "150 COINS", true},
        {1, "CARD \u2022 REMOTE PACK", "", "GET", true},
        {3, "BOARD \u2022 REMOTE PACK", "", "20 GEMS", true},
        {4, "FRAME \u2022 REMOTE PACK", "EQUIPPED", "EQUIPPED", false},
        {5, "BOARD \u2022 REMOTE PACK", "OWNED", "DOWNLOAD + EQUIP", true},
        {6, "CARD \u2022 CORE", "OWNED", "EQUIP", true},
        {7, "EMOJI \u2022 REMOTE PACK", "OWNED", "OWNED", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(TextAt(row.Index, "Details"), row.Details) << row.Index;
        EXPECT_EQ(TextAt(row.Index, "State"), row.State) << row.Index;
        EXPECT_EQ(TextAt(row.Index, "Action/Label"), row.Action) << row.Index;
        EXPECT_EQ(Enabled(row.Index), row.Enabled) << row.Index;
    }
    EXPECT_EQ(TextAt(0, "Title"), "Ember Pawns") << "a shipped item is named by the tables";
    EXPECT_FALSE(store->frame.rows[2]->GetNode().ActiveSelf()) << "an inactive item's row hides";
    EXPECT_TRUE(store->frame.rows[3]->GetNode().ActiveSelf());
}

// An owned remote board downloads its pack without a purchase, the row showing the
// percentage meanwhile; a second press while it runs does nothing.
TEST_F(StorePanelTest, ADownloadShowsItsPercentageOnTheRowAndBlocksOtherActions) {
    store->Show(EveryState());
    store->frame.rows[5]->OnAction();
    app.Frames(1);
    EXPECT_EQ(TextAt(5, "Action/Label"), "DOWNLOAD 42%");
    EXPECT_FALSE(Enabled(5));
    EXPECT_EQ(store->frame.statusText->GetText(), "Downloading Walnut Board...");
    EXPECT_TRUE(store->Busy());
    // Another row's handler is called directly while row 5 is still held; the list of requests
    // must not grow.
    store->frame.rows[1]->OnAction();
    app.Frames(1);
    EXPECT_EQ(packs.asked, (std::vector<std::string>{"skins-classic (user)"}));

    // The flag alone changes nothing: the held download goes on only as frames run.
    packs.release = true;
    app.Frames(2);
    EXPECT_FALSE(store->Busy());
    // Without the game service the equip that follows the download fails on the status line.
    EXPECT_EQ(store->frame.statusText->GetText(), "Store: Quorvi is not ready.");
}

TEST_F(StorePanelTest, AFailedDownloadAndAMissingContentManagerAreReported) {
    store->Show(EveryState());
    packs.succeed = false;
    // Released before the press, so the download runs to its failure without being held.
    packs.release = true;
    store->frame.rows[5]->OnAction();
    app.Frames(2);
    EXPECT_EQ(store->frame.statusText->GetText(), "Store: Remote pack download failed.");

    content::ContentPackAccess::Use(nullptr);
    // A new message after this second press also shows that the failed download did not leave the
    // panel blocked.
    store->frame.rows[5]->OnAction();
    app.Frames(2);
    EXPECT_EQ(store->frame.statusText->GetText(), "Store: Content manager is not ready.");
}

TEST_F(StorePanelTest, OpeningWithoutTheServiceReportsTheFailedSync) {
    // No response is shown in this test, so the status line is what the fixture's opening of the
    // store left there.
    EXPECT_EQ(store->frame.statusText->GetText(), "Store sync failed: Quorvi is not ready.");
    EXPECT_TRUE(lobby->storePanel->ActiveSelf());
    EXPECT_FALSE(lobby->homePanel->ActiveSelf());
}

// Pictures of the store for people to look at: every row state, one mid-download.
TEST_F(StorePanelTest, Screenshots) {
    const std::filesystem::path folder = VELMORA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    store->Show(EveryState());
    // Removes the sync failure left from opening the store, which would otherwise be in the
    // picture.
    store->ClearStatus();
    app.Frames(2);
    ASSERT_TRUE(engine.SaveScreenshot(folder / "store-rows.png"));
    store->frame.rows[5]->OnAction();
    app.Frames(2);
    ASSERT_TRUE(engine.SaveScreenshot(folder / "store-downloading.png"));
    // Lets the held download finish before the fixture is torn down.
    packs.release = true;
    app.Frames(2);
}

}  // namespace
}  // namespace velmora::lobby
