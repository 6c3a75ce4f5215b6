/*
 * Checks the store's default items on a new player's client, once for each look in kLooks, which
 * sets the window's shape and the language. The test opens the store, finds rows by item id,
 * presses their buttons and waits for the status line to name the outcome. Expected texts come
 * from the client's own language tables, so the same checks hold in whichever language the look
 * chooses.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.hpp"
#include "engine/localization/localization.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "lobby/lobby_controller.hpp"
#include "lobby/store_item_row_view.hpp"
#include "lobby/store_panel_controller.hpp"
#include "tests/app/support/game_client.hpp"
#include "tests/lobby/looks.hpp"
#include "tests/networking/support/test_server.hpp"

namespace velmora::testing {
namespace {

// The store against the real server: every kind's default item is owned and worn by a new
// player, and after a bought skin its EQUIP brings the classic look back.
class StoreDefaultsTest : public ::testing::TestWithParam<Look> {
  protected:
    // Must stand before the client, whose settings are taken from it; it also outlives the client,
    // as members are destroyed in reverse order.
    networking::testing::TestServer server;
    GameClient a{server.ClientSettings(), NewDataFolder(), GetParam().screen};

    lobby::StorePanelController& Store() { return *a.Lobby()->storeController; }
    // Rows without an item are passed over. An unknown id records a failure and gives null, so
    // callers check before they use the row.
    lobby::StoreItemRowView* Row(const std::string& itemId) {
        for (lobby::StoreItemRowView* row : Store().frame.rows) {
            if (row->Item() && row->Item()->id == itemId) return row;
        }
        ADD_FAILURE() << itemId;
        return nullptr;
    }
    std::string Tr(const char* key, const std::string& argument = "") {
        return a.Engine().GetLocalization().Text(key, {engine::TextArgument(argument)});
    }
    // Presses the row's button and waits for `done` on the status line.
    bool Press(lobby::StoreItemRowView& row, const std::string& done) {
        {
            // The engine is bound for the press alone; the block ends before the frames are
            // pumped.
            engine::Engine::Binding binding(a.Engine());
            row.OnAction();
        }
        // `done` must differ from the text already shown, or the wait ends at once. Here the two
        // presses name different items.
        return PumpUntil({&a}, [&] { return Store().frame.statusText->GetText() == done; });
    }
};

TEST_P(StoreDefaultsTest, EveryKindHasItsDefaultOwnedAndEquippable) {
    ASSERT_TRUE(PumpUntil({&a}, [&] { return InLobby(a); }));
    ChooseLanguage(a, GetParam().language);
    ASSERT_TRUE(a.Tap("Store"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return Store().State().has_value(); }));
    for (const char* id :
         {"card_classic", "pawn_classic", "board_classic", "frame_classic", "win_classic"}) {
        lobby::StoreItemRowView* row = Row(id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->stateText->GetText(), Tr("store.equipped")) << id;
        EXPECT_FALSE(row->actionButton->IsInteractable()) << id;
    }
    ShootLook(a, "store", "store-defaults", GetParam());

    lobby::StoreItemRowView* ember = Row("pawn_ember");
    ASSERT_NE(ember, nullptr);
    const std::string emberName = ember->titleText->GetText();
    ASSERT_TRUE(Press(*ember, Tr("store.status.equipped", emberName)))
        << Store().frame.statusText->GetText();
    lobby::StoreItemRowView* classic = Row("pawn_classic");
    // Equipping the ember pawn takes the classic one off but leaves it owned, so its button offers
    // EQUIP.
    EXPECT_EQ(classic->stateText->GetText(), Tr("store.owned"));
    EXPECT_EQ(classic->actionLabel->GetText(), Tr("store.equip"));
    ASSERT_TRUE(classic->actionButton->IsInteractable());

    ASSERT_TRUE(Press(*classic, Tr("store.status.equipped", classic->titleText->GetText())))
        << Store().frame.statusText->GetText();
    EXPECT_EQ(Row("pawn_classic")->stateText->GetText(), Tr("store.equipped"));
    EXPECT_EQ(Row("pawn_ember")->stateText->GetText(), Tr("store.owned"));
    ASSERT_TRUE(Store().State()->equipped.has_value());
    // Looks at the store's state as well as the labels, so a row that merely reads as equipped is
    // not enough.
    EXPECT_EQ(Store().State()->equipped->pawn, "pawn_classic");
    ShootLook(a, "store", "store-default-equipped-again", GetParam());
}

// Makes one test per look, named by LookName.
INSTANTIATE_TEST_SUITE_P(Looks, StoreDefaultsTest, ::testing::ValuesIn(kLooks), LookName);

}  // namespace
}  // namespace velmora::testing
