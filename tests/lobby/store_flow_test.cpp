#include <gtest/gtest.h>

#include "content/content_pack_access.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/node.hpp"
#include "engine/ui/text.hpp"
#include "lobby/store_panel_controller.hpp"
#include "tests/lobby/online_fixture.hpp"

namespace velmora::testing {
namespace {

// Packs that are missing until downloaded; a download reports half-way and whole, and
// every picture is one white square.
class InstantPacks : public content::ContentPackAccess {
  public:
    explicit InstantPacks(engine::Engine& engine) : engine_(engine) {}
    std::vector<std::string> installed;

    engine::Task<bool> DownloadAsync(std::string label, bool) override {
        ProgressChanged.Raise(label, 0.5f);
        ProgressChanged.Raise(label, 1.0f);
        installed.push_back(label);
        co_return true;
    }
    engine::Task<content::ContentPackState> GetStateAsync(std::string label) override {
        const bool there = std::find(installed.begin(), installed.end(), label) != installed.end();
        co_return content::ContentPackState{label, there ? 0 : 1024, there};
    }
    engine::Task<std::shared_ptr<engine::Texture>> LoadAssetAsync(std::string) override {
        const std::vector<std::uint8_t> white(4 * 4 * 4, 255);
        co_return engine_.GetRenderer().Textures().FromPixels(4, 4, white);
    }

  private:
    engine::Engine& engine_;
};

// Buys and equips through the store panel against the real server, then plays a room
// match: both clients' scenes show both players' pawn skins.
class StoreFlowTest : public OnlineFixture {
  protected:
    void UsePacks(GameClient& client, InstantPacks& packs) {
        engine::Engine::Binding binding(client.Engine());
        content::ContentPackAccess::Use(&packs);
    }

    // Opens the store and presses the row of `itemId`; waits for `done` on the status line.
    void BuyAndEquip(GameClient& client, const std::string& itemId, const std::string& done) {
        ASSERT_TRUE(client.Tap("Store"));
        lobby::StorePanelController* store = client.Lobby()->storeController;
        ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return store->State().has_value(); }));
        lobby::StoreItemRowView* row = nullptr;
        for (lobby::StoreItemRowView* candidate : store->frame.rows) {
            if (candidate->Item() && candidate->Item()->id == itemId) row = candidate;
        }
        ASSERT_NE(row, nullptr) << itemId;
        {
            engine::Engine::Binding binding(client.Engine());
            row->OnAction();
        }
        ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return store->frame.statusText->GetText() == done; }))
            << store->frame.statusText->GetText();
        ASSERT_TRUE(client.Tap("StorePanelBack"));
    }

    static bool Dressed(GameClient& client, int color) {
        for (int index = 0; index < 4; ++index) {
            engine::Node* pawn = client.Engine().FindNode("Pawn" + std::to_string(color) + ":" +
                                                          std::to_string(index));
            if (!pawn || !pawn->FindChild("Skin")) return false;
        }
        return true;
    }

    InstantPacks packsA{a.Engine()}, packsB{b.Engine()};
};

TEST_F(StoreFlowTest, BuyDownloadEquipAndBothScenesShowBothSkins) {
    StartBoth();
    UsePacks(a, packsA);
    UsePacks(b, packsB);
    BuyAndEquip(a, "pawn_ember", "Ember Pawns equipped.");
    EXPECT_EQ(a.Lobby()->storeController->walletText->GetText(), "COINS 350    GEMS 10");
    EXPECT_EQ(packsA.installed, (std::vector<std::string>{"skins-classic"}));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        return a.Lobby()->walletText->GetText() == "COINS  350     GEMS  10";
    })) << "the header follows the purchase";
    BuyAndEquip(b, "pawn_ivory", "Ivory Pawns equipped.");

    ASSERT_TRUE(a.Tap("PrivateRoom"));
    ASSERT_TRUE(a.Tap("CreateTwoClassic"));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return !a.Lobby()->CurrentRoomCode().empty(); }));
    ASSERT_TRUE(b.Tap("PrivateRoom"));
    b.Lobby()->joinCodeInput->SetText(a.Lobby()->CurrentRoomCode());
    ASSERT_TRUE(b.Tap("Join"));
    WaitForMatchScenes();
    const int colorA = a.Presenter()->LocalColor(), colorB = b.Presenter()->LocalColor();
    EXPECT_TRUE(PumpUntil({&a, &b}, [&] {
        return Dressed(a, colorA) && Dressed(a, colorB) && Dressed(b, colorA) && Dressed(b, colorB);
    }));
}

}  // namespace
}  // namespace velmora::testing
