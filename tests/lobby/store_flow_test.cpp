#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/content_pack_access.hpp"
#include "content/content_pack_manager.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/node.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "lobby/store_panel_controller.hpp"
#include "tests/lobby/online_fixture.hpp"

namespace velmora::testing {
namespace {

// The address is taken by value, so the coroutine keeps its own copy while suspended; picture and
// done are references and must outlive the task. done is set last, so whoever sees it true also
// sees the final picture, which may be null.
engine::Task<> LoadInto(content::ContentPackManager& packs, std::string address,
                        std::shared_ptr<engine::Texture>& picture, bool& done) {
    picture = co_await packs.LoadAssetAsync(std::move(address));
    done = true;
}

// A fresh client buys a pawn skin of a remote pack in the store panel against the real
// server, downloads the pack from it and equips the skin; then a room match of two clients
// shows the packs' pictures on both players' pawns in both scenes.
class StoreFlowTest : public OnlineFixture {
  protected:
    std::filesystem::path folder = VELMORA_SCREENSHOT_DIR;

    static content::ContentPackManager& Packs(GameClient& client) {
        // Two clients live in one process, so the instance is looked up while this client's engine
        // is bound. The binding ends on return, but the reference stays usable for the caller.
        engine::Engine::Binding binding(client.Engine());
        content::ContentPackManager* packs = content::ContentPackManager::Instance();
        EXPECT_EQ(content::ContentPackAccess::Current(), packs) << "the manager serves the packs";
        return *packs;
    }

    // Small ranges, so that a download takes steps that the store row can show.
    void UseSmallRanges(GameClient& client, const networking::GameServerSettings& settings) {
        content::ContentPackOptions options;
        options.baseUrl =
            settings.scheme + "://" + settings.host + ":" + std::to_string(settings.port);
        options.trustAnchorFile = settings.trustAnchorFile;
        options.folder = client.DataFolder() / "content";
        // 64 << 10 is 65,536 bytes per range. With larger ranges a pack could arrive in one step
        // and leave no percentage between 0 and 100 to observe.
        options.chunkBytes = 64 << 10;
        engine::Engine::Binding binding(client.Engine());
        Packs(client).Configure(std::move(options));
    }

    lobby::StoreItemRowView* OpenStoreAt(GameClient& client, const std::string& itemId) {
        EXPECT_TRUE(client.Tap("Store"));
        lobby::StorePanelController* store = client.Lobby()->storeController;
        // Rows are searched only once the store has its state. Both clients are pumped meanwhile,
        // so b keeps running while a waits.
        EXPECT_TRUE(PumpUntil({&a, &b}, [&] { return store->State().has_value(); }));
        for (lobby::StoreItemRowView* row : store->frame.rows) {
            // A row may hold no item, so that is checked before its id is read.
            if (row->Item() && row->Item()->id == itemId) return row;
        }
        ADD_FAILURE() << itemId;
        return nullptr;
    }

    // Presses the row of `itemId`; gathers every text its button shows until `done` is on
    // the status line. With `midDownloadShot`, a shot is taken the first time the row shows a
    // download under way.
    std::vector<std::string> BuyAndEquip(GameClient& client, const std::string& itemId,
                                         const std::string& done, const char* midDownloadShot) {
        std::vector<std::string> labels;
        lobby::StoreItemRowView* row = OpenStoreAt(client, itemId);
        if (!row) return labels;
        lobby::StorePanelController* store = client.Lobby()->storeController;
        labels.push_back(row->actionLabel->GetText());
        const auto press = [&] {
            engine::Engine::Binding binding(client.Engine());
            row->OnAction();
        };
        press();
        // A price is asked for first: the button names it, and the second press pays.
        if (row->Item()->price > 0) {
            labels.push_back(row->actionLabel->GetText());
            EXPECT_EQ(labels.back(), "PAY " + labels.front()) << itemId;
            client.Frame();
            Shoot(client, ("store-price-question-" + itemId + ".png").c_str());
            press();
        }
        bool shot = false;
        const auto finished = [&] {
            const std::string label = row->actionLabel->GetText();
            if (label != labels.back()) labels.push_back(label);
            return store->frame.statusText->GetText() == done;
        };
        EXPECT_TRUE(PumpUntil({&a, &b}, [&] {
            if (finished()) return true;
            const std::string& label = labels.back();
            if (midDownloadShot && !shot && label.starts_with("DOWNLOAD ") &&
                label != "DOWNLOAD 0%" && label != "DOWNLOAD 100%") {
                Shoot(client, midDownloadShot);
                shot = true;
            }
            return false;
        })) << store->frame.statusText->GetText();
        EXPECT_TRUE(shot || !midDownloadShot) << "the row showed no percentage under way";
        finished();
        EXPECT_TRUE(client.Tap("StorePanelBack"));
        return labels;
    }

    void Shoot(GameClient& client, const char* name) {
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / name;
        // A picture left by an earlier run is removed first; otherwise the check below would pass
        // even if no screenshot was written.
        std::filesystem::remove(file);
        client.Screenshot(file);
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }

    // The picture that `client`'s packs hold at `address`.
    std::shared_ptr<engine::Texture> Picture(GameClient& client, const std::string& address) {
        std::shared_ptr<engine::Texture> picture;
        bool done = false;
        {
            engine::Engine::Binding binding(client.Engine());
            // Spawn starts the load without waiting for it, and the pump below gives the client
            // the frames it needs to finish.
            client.Engine().Spawn(LoadInto(Packs(client), address, picture, done));
        }
        EXPECT_TRUE(PumpUntil({&client}, [&] { return done; }));
        return picture;
    }

    // Every pawn of `color` in `client`'s scene wears `picture`.
    static bool Wears(GameClient& client, int color,
                      const std::shared_ptr<engine::Texture>& picture) {
        // Pawn nodes are named by colour and index, so colour 2 means Pawn2:0 to Pawn2:3. A
        // missing pawn, Skin child or image gives false rather than a failure, which lets callers
        // poll while the scene is still being filled.
        for (int index = 0; index < 4; ++index) {
            engine::Node* pawn = client.Engine().FindNode("Pawn" + std::to_string(color) + ":" +
                                                          std::to_string(index));
            engine::Node* skin = pawn ? pawn->FindChild("Skin") : nullptr;
            auto* image = skin ? skin->GetComponent<engine::Image>() : nullptr;
            // This compares texture objects, not pixels, so the picture must come from the same
            // client's packs as the scene.
            if (!image || image->GetSprite().texture != picture) return false;
        }
        return true;
    }
};

TEST_F(StoreFlowTest, BuyDownloadEquipAndBothScenesShowBothSkinsFromTheServersPacks) {
    StartBoth();
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        return !Packs(a).Catalog().packs.empty() && !Packs(b).Catalog().packs.empty();
    })) << "the content catalogue is fetched at start";
    EXPECT_FALSE(Packs(a).InstalledVersion("skins-classic")) << "a fresh client has no packs";
    UseSmallRanges(a, Through(relay, server.ClientSettings()));

    const std::vector<std::string> labels =
        BuyAndEquip(a, "pawn_ember", "Ember Pawns equipped.", "store-downloading-server.png");
    ASSERT_GE(labels.size(), 4u);
    EXPECT_EQ(labels.front(), "150 COINS");
    EXPECT_EQ(labels[1], "PAY 150 COINS");
    EXPECT_EQ(labels.back(), "EQUIPPED");
    for (std::size_t i = 2; i + 1 < labels.size(); ++i) {
        EXPECT_TRUE(labels[i].starts_with("DOWNLOAD ")) << labels[i];
    }
    EXPECT_TRUE(Packs(a).InstalledVersion("skins-classic")) << "installed from the server";
    EXPECT_EQ(a.Lobby()->storeController->walletText->GetText(), "COINS 350    GEMS 10");
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        return a.Lobby()->walletText->GetText() == "COINS  350     GEMS  10";
    })) << "the header follows the purchase";
    // The profile's cosmetics line shows the equipped pawn's picture beside its name.
    {
        engine::Engine::Binding binding(a.Engine());
        a.Lobby()->ShowProfile();
    }
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        engine::Node* pawn = a.Lobby()->profilePanel->Find("Stats/Cosmetics/Picture0");
        return pawn && pawn->ActiveInHierarchy() &&
               pawn->GetComponent<engine::Image>()->GetSprite().Valid();
    }));
    EXPECT_FALSE(a.Lobby()->profilePanel->Find("Stats/Cosmetics/Picture1")->ActiveSelf())
        << "only the pawn is equipped";
    Shoot(a, "profile-cosmetics.png");
    {
        engine::Engine::Binding binding(a.Engine());
        a.Lobby()->ShowHome();
    }
    BuyAndEquip(b, "pawn_neon_volt", "Volt Pawns equipped.", nullptr);
    EXPECT_FALSE(Packs(a).InstalledVersion("skins-neon"));

    StartPrivateMatch();
    const int colorA = a.Presenter()->LocalColor(), colorB = b.Presenter()->LocalColor();
    // a's scene fetches b's pack in the background (wifi, so the policy lets it).
    ASSERT_TRUE(
        PumpUntil({&a, &b}, [&] { return Packs(a).InstalledVersion("skins-neon").has_value(); }));
    const auto emberA = Picture(a, "pawn/pawn_ember.png"),
               voltA = Picture(a, "pawn/pawn_neon_volt.png");
    const auto emberB = Picture(b, "pawn/pawn_ember.png"),
               voltB = Picture(b, "pawn/pawn_neon_volt.png");
    ASSERT_TRUE(emberA && voltA && emberB && voltB);
    EXPECT_NE(emberA, voltA);
    EXPECT_TRUE(PumpUntil({&a, &b}, [&] {
        return Wears(a, colorA, emberA) && Wears(a, colorB, voltA) && Wears(b, colorA, emberB) &&
               Wears(b, colorB, voltB);
    }));
    Shoot(a, "store-match-skins-a.png");
    Shoot(b, "store-match-skins-b.png");
}

// Every row shows its item's small preview after one download of the preview pack, while
// the items' own packs stay on the server; a tap on a picture opens the larger preview.
TEST_F(StoreFlowTest, EveryRowShowsItsPreviewAndATapOpensTheLargerOne) {
    StartBoth();
    ASSERT_NE(OpenStoreAt(a, "pawn_ember"), nullptr);
    lobby::StorePanelController* store = a.Lobby()->storeController;
    const auto shown = [](const lobby::StoreItemRowView& row) {
        return row.pictureImage->GetNode().ActiveSelf() && row.pictureImage->GetSprite().Valid();
    };
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        return std::all_of(store->frame.rows.begin(), store->frame.rows.end(), [&](auto* row) {
            return !row->Item() || row->Item()->assetKey.empty() || shown(*row);
        });
    }));
    EXPECT_TRUE(Packs(a).InstalledVersion("store-previews"));
    EXPECT_FALSE(Packs(a).InstalledVersion("skins-classic")) << "no item's pack was needed";
    EXPECT_FALSE(Packs(a).InstalledVersion("skins-neon"));
    for (lobby::StoreItemRowView* row : store->frame.rows) {
        if (row->Item() && row->Item()->assetKey.empty()) {
            EXPECT_FALSE(shown(*row)) << row->Item()->id;
        }
    }

    // A tap on the picture of the first row that has one (a default item has none: it is the
    // look every client draws), through the slot.
    const auto first = std::find_if(
        store->frame.rows.begin(), store->frame.rows.end(),
        [](auto* row) { return row->Item() != nullptr && !row->Item()->assetKey.empty(); });
    ASSERT_NE(first, store->frame.rows.end());
    const auto tapFirstPicture = [&] {
        engine::Engine::Binding binding(a.Engine());
        a.App().Input().Click((*first)->pictureImage->GetNode());
    };
    tapFirstPicture();
    engine::Node* preview = a.Engine().FindNode("StorePreview");
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(a.TextOf("StorePreviewTitle"), (*first)->titleText->GetText());
    auto* picture =
        preview->Find("StorePreviewBox/StorePreviewPicture")->GetComponent<engine::Image>();
    ASSERT_TRUE(picture->GetSprite().Valid());
    EXPECT_LE(picture->GetSprite().texture->Width(), 96) << "the small one: no pack is here";
    ASSERT_TRUE(a.Tap("StorePreviewClose"));
    EXPECT_FALSE(preview->ActiveSelf());

    // With the item's pack on the device the larger preview shows the item's own picture.
    bool installed = false;
    {
        engine::Engine::Binding binding(a.Engine());
        a.Engine().Spawn([](content::ContentPackManager& packs, std::string label,
                            bool& done) -> engine::Task<> {
            done = co_await packs.DownloadAsync(std::move(label), true);
        }(Packs(a), (*first)->Item()->contentLabel, installed));
    }
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return installed; }));
    tapFirstPicture();
    EXPECT_TRUE(PumpUntil({&a, &b}, [&] {
        return picture->GetSprite().Valid() && picture->GetSprite().texture->Width() > 96;
    }));
}

}  // namespace
}  // namespace velmora::testing
