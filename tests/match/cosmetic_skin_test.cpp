/*
 * Checks that equipped cosmetics reach the match scene: a snapshot of players goes in through the
 * skin controller, and the results are read back from nodes, the board and screen pixels.
 * DevicePacks stands in for the content packs, draws its own pictures and records downloads and
 * loads, so a test can count what was asked for. CosmeticSkinTest sets up the scene, catalogue and
 * packs. Apply starts asynchronous work and runs frames, which has to happen before the scene is
 * checked. The test of the shipped boards goes round the fake packs and reads the real pictures
 * from disk.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "content/content_pack_access.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/node.hpp"
#include "engine/ui/image.hpp"
#include "match/board_art.hpp"
#include "match/board_grid_map.hpp"
#include "match/cosmetic_skin_controller.hpp"
#include "match/pawn_view.hpp"
#include "match/player_seat_view.hpp"
#include "match/win_effect_view.hpp"
#include "tests/match/match_scene_fixture.hpp"
#include "ui/pawn_piece.hpp"

namespace velmora::presentation {
namespace {

using networking::EquippedSnapshot;
using networking::StoreItemSnapshot;

// Packs on a pretend device: skins-classic is there, skins-neon is not and may not be
// fetched in the background. Pictures are drawn here, one pattern per address.
class DevicePacks : public content::ContentPackAccess {
  public:
    explicit DevicePacks(engine::Engine& engine) : engine_(engine) {}

    std::vector<std::string> downloads;
    // Loads counted by address, so a picture fetched twice, or for the wrong player as well, shows
    // as 2.
    std::map<std::string, int> loads;

    // Records the request and reports failure without fetching, so a pack that is absent when a
    // test starts stays absent and the caller has to cope with the refusal.
    engine::Task<bool> DownloadAsync(std::string label, bool userInitiated) override {
        downloads.push_back(label + (userInitiated ? " (user)" : " (background)"));
        co_return false;
    }
    // The answer depends on the label alone; a download request made earlier does not change it.
    engine::Task<content::ContentPackState> GetStateAsync(std::string label) override {
        const bool installed = label == "skins-classic";
        co_return content::ContentPackState{label, installed ? 0 : 4096, installed};
    }
    // Does not check whether the pack is installed: a load from a missing pack would succeed here
    // and show up in the counts.
    engine::Task<std::shared_ptr<engine::Texture>> LoadAssetAsync(std::string address) override {
        ++loads[address];
        co_return Picture(address);
    }

  private:
    // A ring for pawns, a gold border for frames, checks for boards, stripes for cards.
    std::shared_ptr<engine::Texture> Picture(const std::string& address) {
        constexpr int size = 96;
        std::vector<std::uint8_t> rgba(size * size * 4);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Four bytes for a pixel, row after row: pixel (2, 1) starts at (1 * 96 + 2) * 4 =
                // 392.
                std::uint8_t* p = &rgba[(y * size + x) * 4];
                const float dx = x - size / 2.0f, dy = y - size / 2.0f;
                const float r = std::sqrt(dx * dx + dy * dy);
                // Starts fully transparent, so whatever a pattern leaves alone shows through, such
                // as the corners around a pawn's disc or the middle of a frame.
                std::uint8_t c[4] = {0, 0, 0, 0};
                if (address.rfind("pawn/", 0) == 0) {
                    if (r < 44) c[0] = c[1] = c[2] = c[3] = 255;
                    if (r > 26 && r < 36) c[0] = c[1] = c[2] = 90;
                } else if (address.rfind("frame/", 0) == 0) {
                    const bool edge = x < 14 || y < 14 || x >= size - 14 || y >= size - 14;
                    if (edge) c[0] = 230, c[1] = 180, c[2] = 60, c[3] = 255;
                } else if (address.rfind("board/", 0) == 0) {
                    // Squares of 12 pixels, eight to a side: (0, 0) gives 0 + 0, even and dark,
                    // while (12, 0) gives 1 + 0, odd and light.
                    const bool dark = ((x / 12) + (y / 12)) % 2 == 0;
                    c[0] = dark ? 90 : 150, c[1] = dark ? 60 : 110, c[2] = dark ? 40 : 70,
                    c[3] = 255;
                } else {
                    c[0] = (y / 8) % 2 ? 120 : 40, c[1] = 30, c[2] = (y / 8) % 2 ? 160 : 90,
                    c[3] = 255;
                }
                std::copy(c, c + 4, p);
            }
        }
        return engine_.GetRenderer().Textures().FromPixels(size, size, rgba);
    }
    engine::Engine& engine_;
};

// The label decides the rest: pawn_ember in skins-classic gets the key "pawn/pawn_ember.png" and
// is remote, while an empty label, as for pawn_core, leaves the key empty and the item not remote.
StoreItemSnapshot Item(std::string id, std::string type, std::string label) {
    return {.id = id,
            .type = type,
            .title = id,
            .contentLabel = label,
            .assetKey = label.empty() ? "" : type + "/" + id + ".png",
            .remote = !label.empty(),
            .active = true};
}

networking::PlayerSnapshot Player(std::string userId, int color, EquippedSnapshot equipped) {
    return {.userId = userId, .color = color, .equipped = equipped};
}

class CosmeticSkinTest : public ::testing::Test {
  protected:
    // The controller needs the catalogue to find an equipped id's picture and localUserId to know
    // whose board to show, so both are set before a snapshot arrives. The neon items are listed
    // although their pack is missing, so that a known item without a picture can be tried.
    CosmeticSkinTest() {
        skins = fixture.engine.FindComponent<CosmeticSkinController>();
        networking::StoreResponse store;
        store.catalog = networking::StoreCatalogSnapshot{
            .version = 1,
            .items = {Item("pawn_ember", "pawn", "skins-classic"),
                      Item("pawn_ivory", "pawn", "skins-classic"),
                      Item("pawn_neon_volt", "pawn", "skins-neon"), Item("pawn_core", "pawn", ""),
                      Item("frame_gilded", "frame", "skins-classic"),
                      Item("frame_bronze", "frame", "skins-classic"),
                      Item("board_walnut", "board", "skins-classic"),
                      Item("card_royal", "card", "skins-classic"),
                      Item("win_confetti", "winEffect", "skins-classic"),
                      Item("win_neon_burst", "winEffect", "skins-neon")}};
        skins->UseStore(store);
        skins->localUserId = "u_local";
        content::ContentPackAccess::Use(&packs);
    }
    // Use is static, so the fake would stay in place after the test. This body runs before the
    // members are destroyed, so the pointer is cleared while packs still exists.
    ~CosmeticSkinTest() override { content::ContentPackAccess::Use(nullptr); }

    // The two frames let the started task run on, so callers can check the scene straight after
    // the call.
    void Apply(std::vector<networking::PlayerSnapshot> players) {
        networking::MatchSnapshot snapshot;
        snapshot.players = std::move(players);
        skins->StartTask(skins->ApplySnapshotAsync(std::move(snapshot)));
        fixture.app.Frames(2);
    }

    std::vector<PawnView*> PawnsOf(int color) {
        std::vector<PawnView*> found;
        for (PawnView* pawn : skins->pawnViews) {
            if (core::ToInt(pawn->Color()) == color) found.push_back(pawn);
        }
        return found;
    }
    // Null means "no skin" whether the node or its child is missing, so SeatFrame's null can be
    // passed straight in. Pawns and the card back use the child "Skin", seat frames "FrameSkin".
    engine::Image* SkinOf(engine::Node* node, const char* name = "Skin") {
        engine::Node* child = node ? node->FindChild(name) : nullptr;
        return child ? child->GetComponent<engine::Image>() : nullptr;
    }
    BoardView& Board() { return *skins->boardImage->GetComponent<BoardView>(); }
    engine::Node* SeatFrame(int color) {
        for (PlayerSeatView* seat : skins->seatViews) {
            if (seat->Color() == color) return &seat->FrameImage()->GetNode();
        }
        return nullptr;
    }

    // Has to stay above packs, which takes the engine from it: members are built in this order and
    // destroyed in reverse, so the engine outlives the packs that refer to it.
    testing::MatchSceneFixture fixture{"offline"};
    CosmeticSkinController* skins = nullptr;
    DevicePacks packs{fixture.engine};
};

const EquippedSnapshot kLocalLook{
    .frame = "frame_gilded", .card = "card_royal", .pawn = "pawn_ember", .board = "board_walnut"};

TEST_F(CosmeticSkinTest, BothPlayersPawnsAndFramesTheLocalBoardAndCardBack) {
    Apply({Player("u_local", 0, kLocalLook),
           Player("u_other", 2,
                  {.frame = "frame_bronze", .pawn = "pawn_ivory", .board = "board_walnut"})});
    for (int color : {0, 2}) {
        for (PawnView* pawn : PawnsOf(color)) {
            engine::Image* skin = SkinOf(&pawn->GetNode());
            ASSERT_NE(skin, nullptr) << "colour " << color;
            EXPECT_TRUE(skin->GetSprite().Valid());
            const engine::Color tint = CosmeticSkinController::PawnTint(color);
            EXPECT_EQ(skin->GetColor().r, tint.r);
            EXPECT_EQ(skin->GetColor().g, tint.g);
            // The skin takes the place of the pawn's own piece, so that piece must be off while
            // the skin shows.
            EXPECT_FALSE(pawn->GetNode().GetComponent<PawnPiece>()->Enabled());
        }
        engine::Image* frame = SkinOf(SeatFrame(color), "FrameSkin");
        ASSERT_NE(frame, nullptr) << "colour " << color;
        EXPECT_EQ(frame->GetMode(), engine::Image::Mode::Sliced);
    }
    for (PawnView* pawn : PawnsOf(1)) EXPECT_EQ(SkinOf(&pawn->GetNode()), nullptr);
    EXPECT_NE(Board().Ground(), nullptr);
    EXPECT_NE(SkinOf(skins->cardBackImage), nullptr);
    // Both players equip board_walnut, so loading it for each of them would count 2.
    EXPECT_EQ(packs.loads["board/board_walnut.png"], 1) << "only the local player's board";
}

// The load counts tell whether work was repeated: the second, equal snapshot must leave pawn_ember
// at 1. The third differs in the pawn alone, which is enough for a new signature and a load of
// pawn_ivory.
TEST_F(CosmeticSkinTest, TheSameEquipmentAppliesOnceAndAChangeAppliesAgain) {
    Apply({Player("u_local", 0, kLocalLook)});
    Apply({Player("u_local", 0, kLocalLook)});
    EXPECT_EQ(packs.loads["pawn/pawn_ember.png"], 1);
    EquippedSnapshot changed = kLocalLook;
    changed.pawn = "pawn_ivory";
    Apply({Player("u_local", 0, changed)});
    EXPECT_EQ(packs.loads["pawn/pawn_ivory.png"], 1);
    EXPECT_NE(skins->LastSignature().find("pawn_ivory"), std::string::npos);
}

// A pack that is missing is asked for in the background; refused, the default stays. An
// item that is not remote, or not in the catalogue, changes nothing.
TEST_F(CosmeticSkinTest, WhatCannotBeShownKeepsTheDefaultLook) {
    Apply({Player("u_local", 0, {.pawn = "pawn_neon_volt"}),
           Player("u_x", 1, {.pawn = "pawn_core"}), Player("u_y", 2, {.pawn = "pawn_unknown"})});
    // Comparing the whole list also shows that the neon pack was asked for once and that neither
    // pawn_core nor pawn_unknown led to a request.
    EXPECT_EQ(packs.downloads, (std::vector<std::string>{"skins-neon (background)"}));
    for (int color : {0, 1, 2}) {
        for (PawnView* pawn : PawnsOf(color)) {
            EXPECT_EQ(SkinOf(&pawn->GetNode()), nullptr) << color;
            EXPECT_TRUE(pawn->GetNode().GetComponent<PawnPiece>()->Enabled()) << color;
        }
    }
    EXPECT_EQ(Board().Ground(), nullptr);
}

// At the end the winner's equipped win effect shows over the board, whoever the winner is;
// a winner without one, a seat nobody holds or a picture that cannot be had shows nothing.
TEST_F(CosmeticSkinTest, TheWinnersWinEffectPlaysOverTheBoard) {
    Apply({Player("u_local", 0, {.winEffect = "win_confetti"}),
           Player("u_other", 2, {.pawn = "pawn_ivory"}),
           Player("u_neon", 3, {.winEffect = "win_neon_burst"})});
    // Seat 2 is held without a win effect, 1 is empty, 3 has its effect in the missing pack and -1
    // is no seat. They come before the confetti, so no earlier winner has left the effect node
    // showing.
    for (int winner : {2, 1, 3, -1}) {
        skins->PlayWinEffect(winner);
        fixture.app.Frames(2);
        EXPECT_FALSE(skins->winEffect->GetNode().ActiveSelf()) << winner;
    }
    EXPECT_EQ(packs.downloads.back(), "skins-neon (background)");
    // The local driver's result names the winner.
    fixture.driver->ResultShown.Raise(core::PlayerColor::Red);
    fixture.app.Frames(2);
    EXPECT_EQ(skins->ShownWinEffect(), "win_confetti");
    EXPECT_EQ(packs.loads["winEffect/win_confetti.png"], 1);
    engine::Node& effect = skins->winEffect->GetNode();
    ASSERT_TRUE(effect.ActiveSelf());
    EXPECT_LT(effect.Rect().Scale().x, 0.6f) << "it grows in";
    EXPECT_EQ(static_cast<std::size_t>(effect.SiblingIndex()), effect.Parent()->ChildCount() - 1)
        << "over the pawns";
    float largest = 0;
    // A single reading at the end would miss the overshoot, so the largest scale of 60 frames is
    // kept. By then the scale only breathes around 1, hence the tolerance of BreathScale plus a
    // little for rounding.
    for (int frame = 0; frame < 60; ++frame) {
        fixture.app.Frame();
        largest = std::max(largest, effect.Rect().Scale().x);
    }
    EXPECT_GT(largest, 1.0f) << "with an overshoot";
    EXPECT_NEAR(effect.Rect().Scale().x, 1.0f, WinEffectView::BreathScale + 1e-3f);
    EXPECT_EQ(skins->winEffect->image->GetColor().a, 1.0f);
}

// After the id and colour come five slots, with the card first, the pawn second and the win effect
// last; empty slots keep their colons, so a value cannot be taken for another slot's. The players
// go in as u_b, u_a to show the sorting, and u_none, with nothing equipped, is left out.
TEST_F(CosmeticSkinTest, TheSignatureListsEveryEquippedPlayerSorted) {
    networking::MatchSnapshot snapshot;
    snapshot.players = {Player("u_b", 2, {.pawn = "p"}),
                        Player("u_a", 0, {.card = "c", .winEffect = "w"})};
    snapshot.players.push_back({.userId = "u_none", .color = 1});
    EXPECT_EQ(CosmeticSkinController::Signature(snapshot), "u_a:0:c::::w|u_b:2::p:::");
}

// The pixels at the centres of the ring's cells, the home lanes' and the home centre, as the
// screen shows them now.
std::vector<std::array<int, 3>> TrackPixels(testing::MatchSceneFixture& fixture,
                                            engine::Node& board) {
    // Draws a frame first; otherwise the pixels would still show the board as it was before the
    // caller's change.
    fixture.app.Frames(1);
    std::vector<GridCell> cells(BoardGridMap::Ring.begin(), BoardGridMap::Ring.end());
    for (const auto& lane : BoardGridMap::Home) cells.insert(cells.end(), lane.begin(), lane.end());
    cells.push_back({7, 7});
    const engine::RectF rect = board.Rect().ScreenRect();
    std::vector<std::array<int, 3>> pixels;
    for (const GridCell cell : cells) {
        // Grid cells are counted from the top left, as the screen's pixels are.
        constexpr float kCells = BoardGridMap::GridSize;
        // Adding 0.5 aims at the middle of a cell: column 7 is sampled at 7.5 / kCells of the
        // width, away from the cell's edges.
        const engine::Color c =
            fixture.app.PixelAt(static_cast<int>(rect.x + (cell.x + 0.5f) / kCells * rect.width),
                                static_cast<int>(rect.y + (cell.y + 0.5f) / kCells * rect.height));
        pixels.push_back({static_cast<int>(c.r * 255), static_cast<int>(c.g * 255),
                          static_cast<int>(c.b * 255)});
    }
    return pixels;
}

// A board skin's picture is the ground and the frame: with every shipped board, each cell of
// the track shows where and as the classic board shows it, and the picture shows around it.
TEST_F(CosmeticSkinTest, EveryShippedBoardKeepsTheClassicTrack) {
    fixture.engine.SetDrawEnabled(true);
    engine::Node& cells = *skins->boardImage->FindChild("Board");
    // The baseline has to be taken before the first SetGround, while the classic board is still
    // showing.
    const auto classic = TrackPixels(fixture, cells);
    const engine::RectF frame = skins->boardImage->Rect().ScreenRect();
    const auto corner = [&] {
        return fixture.app.PixelAt(static_cast<int>(frame.x + 4), static_cast<int>(frame.y + 4));
    };
    const engine::Color plainCorner = corner();
    std::ifstream file(VELMORA_CATALOG_FILE);
    const nlohmann::json catalog = nlohmann::json::parse(file);
    // Counted so that a catalogue without board pictures cannot pass by skipping the loop body.
    int boards = 0;
    for (const auto& item : catalog.at("items")) {
        // The default board (no picture) is the classic board itself.
        if (item.at("type").get<std::string>() != "board" || !item.contains("assetKey")) continue;
        ++boards;
        const std::filesystem::path art = std::filesystem::path(VELMORA_ASSETS_DIR) / "packs" /
                                          item.at("contentLabel").get<std::string>() /
                                          item.at("assetKey").get<std::string>();
        auto picture = fixture.engine.GetRenderer().Textures().Load(art);
        ASSERT_NE(picture, nullptr) << art;
        // Set directly on the board, past the controller and the fake packs, so the shipped file
        // itself is what gets drawn.
        Board().SetGround(picture);
        EXPECT_EQ(TrackPixels(fixture, cells), classic) << item.at("id");
        // Read after TrackPixels, which has drawn a frame with the new ground; any earlier, it
        // would be the previous board's corner.
        const engine::Color skinned = corner();
        EXPECT_FALSE(skinned.r == plainCorner.r && skinned.g == plainCorner.g &&
                     skinned.b == plainCorner.b)
            << item.at("id") << ": the picture is the frame";
    }
    EXPECT_GE(boards, 2);
    // The loop leaves the catalogue's last board in place, so walnut is set by name and drawn for
    // a frame before the screenshot.
    Board().SetGround(fixture.engine.GetRenderer().Textures().Load(
        std::filesystem::path(VELMORA_ASSETS_DIR) / "packs/skins-classic/board/board_walnut.png"));
    fixture.app.Frames(1);
    const std::filesystem::path folder = VELMORA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(fixture.engine.SaveScreenshot(folder / "match-board-walnut.png"));
}

// A picture for people to look at: both sides dressed.
TEST_F(CosmeticSkinTest, Screenshot) {
    // Switched on before the snapshot is applied, so the frames that follow are drawn and the
    // screenshot has a picture to save.
    fixture.engine.SetDrawEnabled(true);
    Apply({Player("u_local", 0, kLocalLook),
           Player("u_other", 2, {.frame = "frame_bronze", .pawn = "pawn_ivory"})});
    fixture.app.Frames(2);
    const std::filesystem::path folder = VELMORA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(fixture.engine.SaveScreenshot(folder / "match-skins.png"));
}

}  // namespace
}  // namespace velmora::presentation
