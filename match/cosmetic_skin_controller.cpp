/*
 * Turns the item ids that players have equipped into pictures and lays them over the match views.
 * Start subscribes to the match's events and then runs StartAsync, which fetches the store answer
 * and applies the equipment known by then; later snapshots go straight to ApplySnapshotAsync. Each
 * id passes through the store catalogue to a content pack, and an id that gives no picture leaves
 * its view as it was. Win effects are remembered by colour apart from the rest, so that the
 * match's end can play the winner's.
 */
#include "match/cosmetic_skin_controller.hpp"

#include <algorithm>

#include "content/pack_picture.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/scene/node.hpp"
#include "engine/ui/image.hpp"
#include "match/board_art.hpp"
#include "match/card_flip_animator.hpp"
#include "match/match_scene_views.hpp"
#include "match/pawn_view.hpp"
#include "match/player_seat_view.hpp"
#include "match/win_effect_view.hpp"
#include "networking/client/session.hpp"
#include "networking/services/match_realtime_service.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "ui/frame_layout.hpp"
#include "ui/pawn_piece.hpp"

namespace velmora::presentation {
namespace {

using networking::QuorviGameService;

// The nine-slice border of a seat frame picture, in its pixels.
constexpr engine::SliceBorder kFrameBorder{28, 28, 28, 28};

// The picture child of `parent` named `name`, made on first use over the whole parent.
engine::Image& SkinImage(engine::Node& parent, const char* name) {
    // A child already there under this name must carry an Image, because it is used without a
    // check. Reusing it keeps repeated passes from stacking pictures.
    if (engine::Node* existing = parent.FindChild(name)) {
        return *existing->GetComponent<engine::Image>();
    }
    engine::Node& node = layout::Cover(parent, name);
    engine::Image& image = node.AddComponent<engine::Image>();
    // The picture covers its whole parent, so it must not catch the touches meant for what lies
    // there.
    image.SetRaycastTarget(false);
    return image;
}

// Reads one slot of the equipment, chosen by member pointer. The result is a reference, so the
// empty fallback is static to outlive the call; otherwise it points into the caller's snapshot.
const std::string& Id(const std::optional<networking::EquippedSnapshot>& equipped,
                      std::string networking::EquippedSnapshot::*slot) {
    static const std::string none;
    return equipped ? (*equipped).*slot : none;
}

}  // namespace

// Light tints, each with at least one channel left at full strength: 0 is reddish, 1 greenish, 2
// yellowish and 3 bluish.
engine::Color CosmeticSkinController::PawnTint(int color) {
    switch (color) {
        case 0:
            return {1.0f, 0.66f, 0.66f, 1};
        case 1:
            return {0.64f, 1.0f, 0.69f, 1};
        case 2:
            return {1.0f, 0.95f, 0.55f, 1};
        case 3:
            return {0.62f, 0.77f, 1.0f, 1};
        default:
            return {1, 1, 1, 1};
    }
}

// A player "u1" of colour 2 gives "u1:2:card:pawn:board:frame:effect", with the item ids in those
// places, and the entries are joined by '|'. Players without equipment are left out, so a snapshot
// where nobody has any gives an empty text.
std::string CosmeticSkinController::Signature(const networking::MatchSnapshot& snapshot) {
    std::vector<std::string> entries;
    for (const networking::PlayerSnapshot& player : snapshot.players) {
        if (!player.equipped) continue;
        const networking::EquippedSnapshot& e = *player.equipped;
        entries.push_back(player.userId + ":" + std::to_string(player.color) + ":" + e.card + ":" +
                          e.pawn + ":" + e.board + ":" + e.frame + ":" + e.winEffect);
    }
    // Sorted so that the same players listed in another order give the same signature.
    std::sort(entries.begin(), entries.end());
    std::string signature;
    for (const std::string& entry : entries) {
        if (!signature.empty()) signature += '|';
        signature += entry;
    }
    return signature;
}

void CosmeticSkinController::Start() {
    _realtime = GetEngine().FindComponent<networking::MatchRealtimeService>();
    if (_realtime) {
        _snapshots = {_realtime->SnapshotReceived, [this](const networking::MatchSnapshot& s) {
                          // The lambda captures nothing and takes the controller and the snapshot
                          // as parameters: a coroutine keeps its parameters in its frame, while
                          // captures would be gone with the temporary lambda at the first
                          // suspension. The snapshot is copied because the event only lends a
                          // reference.
                          StartTask([](CosmeticSkinController& self,
                                       networking::MatchSnapshot snapshot) -> engine::Task<> {
                              // A failure ends here as a log line. The signature is not stored in
                              // that case, so the next snapshot tries the same equipment again.
                              try {
                                  co_await self.ApplySnapshotAsync(std::move(snapshot));
                              } catch (const std::exception& error) {
                                  engine::Log().warn("Cosmetic snapshot fallback: {}",
                                                     error.what());
                              }
                          }(*this, s));
                      }};
        _ended = {_realtime->MatchEnded,
                  [this](const networking::MatchEndedMessage& m) { PlayWinEffect(m.winnerColor); }};
    }
    // Runs after subscribing: a snapshot that arrives before the store answer cannot be dressed
    // yet, and StartAsync picks up the last one once the answer is in.
    StartTask(StartAsync());
}

// The handlers hold this controller's pointer, so they are dropped before it goes.
void CosmeticSkinController::OnDestroy() {
    _snapshots.Reset();
    _ended.Reset();
    _results.Reset();
}

void CosmeticSkinController::FollowResults(engine::Event<core::PlayerColor>& resultShown) {
    // ToInt gives the same colour numbers that key _winEffects.
    _results = {resultShown,
                [this](core::PlayerColor winner) { PlayWinEffect(core::ToInt(winner)); }};
}

void CosmeticSkinController::PlayWinEffect(int winnerColor) {
    const auto found = _winEffects.find(winnerColor);
    if (!winEffect || found == _winEffects.end() || found->second.empty()) return;
    // The id is handed over by value, since a later snapshot may overwrite the map entry while the
    // picture loads.
    StartTask(PlayWinEffectAsync(found->second));
}

engine::Task<> CosmeticSkinController::PlayWinEffectAsync(std::string itemId) {
    auto picture = co_await ResolvePicture(itemId);
    // The target is checked again because it may have changed during the wait. Without a picture,
    // _shownWinEffect keeps its earlier value.
    if (!picture || !winEffect) co_return;
    winEffect->Play(std::move(picture));
    _shownWinEffect = itemId;
}

engine::Task<> CosmeticSkinController::StartAsync() {
    try {
        QuorviGameService* game = QuorviGameService::Instance();
        // Without a session nothing is fetched, and a store set through UseStore stays in place.
        if (game && game->Session()) _store = co_await game->GetStoreAsync();
        if (_realtime && _realtime->LastSnapshot()) {
            co_await ApplySnapshotAsync(*_realtime->LastSnapshot());
        } else if (localMatchColor >= 0 && _store && game && game->Session()) {
            // A local match has no snapshots: the local player wears what the store says.
            networking::MatchSnapshot local;
            // The stand-alone snapshot holds one player under the session's user id, so
            // ApplySnapshotAsync recognises them as the local player and dresses board and card
            // too.
            local.players.push_back({.userId = game->Session()->UserId(),
                                     .color = localMatchColor,
                                     .equipped = _store->equipped});
            co_await ApplySnapshotAsync(std::move(local));
        }
    } catch (const std::exception& error) {
        engine::Log().warn("Cosmetics initialized with Core fallback: {}", error.what());
    }
}

engine::Task<> CosmeticSkinController::ApplySnapshotAsync(networking::MatchSnapshot snapshot) {
    // Done ahead of the early returns below, so the winner's effect is known even when the looks
    // are not applied. A player without equipment leaves the colour's earlier entry alone.
    for (const networking::PlayerSnapshot& player : snapshot.players) {
        if (player.equipped) _winEffects[player.color] = player.equipped->winEffect;
    }
    // One pass runs at a time, as each suspends while pictures load; a snapshot that comes
    // meanwhile is not queued.
    if (_applying || snapshot.players.empty() || !_store || !_store->catalog ||
        _store->catalog->items.empty()) {
        co_return;
    }
    std::string signature = Signature(snapshot);
    // The stored signature starts empty, so a snapshot without any equipment also ends here.
    if (signature == _lastSignature) co_return;
    bool& applying = _applying;
    applying = true;
    // Lowers the flag on return and on an exception alike. Left raised, it would turn away all
    // later snapshots.
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{applying};
    QuorviGameService* game = QuorviGameService::Instance();
    // A user id set from outside wins over the session's. If both are missing the text is empty
    // and no player counts as local, so board and card back stay as they are.
    const std::string localUser = !localUserId.empty()      ? localUserId
                                  : game && game->Session() ? game->Session()->UserId()
                                                            : "";
    // Points into the snapshot, which this coroutine owns by value, so it stays valid across the
    // waits below.
    const networking::PlayerSnapshot* local = nullptr;
    for (const networking::PlayerSnapshot& player : snapshot.players) {
        if (!player.equipped) continue;
        if (!localUser.empty() && player.userId == localUser) local = &player;
        co_await ApplyPawnSkin(player);
        co_await ApplySeatFrame(player);
    }
    if (local) {
        co_await ApplyBoard(local->equipped->board);
        co_await ApplyCardBack(local->equipped->card);
    }
    // Stored only after the whole pass. An item that gave no picture counts as done too and is not
    // tried again until the signature changes.
    _lastSignature = std::move(signature);
}

engine::Task<> CosmeticSkinController::ApplyPawnSkin(const networking::PlayerSnapshot& player) {
    const auto picture =
        co_await ResolvePicture(Id(player.equipped, &networking::EquippedSnapshot::pawn));
    if (!picture) co_return;
    for (PawnView* pawn : pawnViews) {
        if (!pawn || core::ToInt(pawn->Color()) != player.color) continue;
        engine::Image& skin = SkinImage(pawn->GetNode(), "Skin");
        skin.GetNode().SetSiblingIndex(0);  // under the pawn's stack badge
        skin.SetSprite(engine::Sprite::Whole(picture));
        skin.SetPreserveAspect(true);
        skin.SetColor(PawnTint(player.color));
        // The drawn piece is switched off only once the picture is in place; if none was found,
        // the method has already returned and the piece stays.
        if (auto* piece = pawn->GetNode().GetComponent<PawnPiece>()) piece->SetEnabled(false);
    }
}

engine::Task<> CosmeticSkinController::ApplySeatFrame(const networking::PlayerSnapshot& player) {
    const auto picture =
        co_await ResolvePicture(Id(player.equipped, &networking::EquippedSnapshot::frame));
    if (!picture) co_return;
    for (PlayerSeatView* seat : seatViews) {
        if (!seat || seat->Color() != player.color || !seat->FrameImage()) continue;
        engine::Image& frame = SkinImage(seat->FrameImage()->GetNode(), "FrameSkin");
        // With a border of 28 on each side the slices keep the corners undistorted while the
        // middle stretches to the plate, which is why the aspect ratio is not preserved.
        frame.SetSprite(engine::Sprite::Whole(picture, kFrameBorder));
        frame.SetMode(engine::Image::Mode::Sliced);
        frame.SetPreserveAspect(false);
    }
}

// The board's picture is the ground under the board's cells, which stay drawn over it.
engine::Task<> CosmeticSkinController::ApplyBoard(const std::string& itemId) {
    const auto picture = co_await ResolvePicture(itemId);
    BoardView* board = boardImage ? boardImage->GetComponent<BoardView>() : nullptr;
    if (picture && board) board->SetGround(picture);
}

// The card's back picture goes over the default back.
engine::Task<> CosmeticSkinController::ApplyCardBack(const std::string& itemId) {
    const auto picture = co_await ResolvePicture(itemId);
    if (!picture || !cardBackImage) co_return;
    engine::Image& image = SkinImage(*cardBackImage, "Skin");
    image.SetSprite(engine::Sprite::Whole(picture));
    image.SetPreserveAspect(true);
}

// The pointer leads into _store and must not be kept past a replacement of it.
const networking::StoreItemSnapshot* CosmeticSkinController::FindItem(const std::string& id) const {
    if (id.empty() || !_store || !_store->catalog) return nullptr;
    for (const auto& item : _store->catalog->items) {
        if (item.id == id) return &item;
    }
    return nullptr;
}

// Remote items only; a missing pack is downloaded first, under the background policy.
engine::Task<std::shared_ptr<engine::Texture>> CosmeticSkinController::ResolvePicture(
    const std::string& itemId) {
    const networking::StoreItemSnapshot* item = FindItem(itemId);
    if (!item || !item->remote || item->contentLabel.empty()) co_return nullptr;
    co_return co_await content::LoadPackPictureAsync(item->contentLabel, item->assetKey);
}

CosmeticSkinController& AddCosmeticSkins(engine::Engine& engine, const MatchSceneViews& views,
                                         int localMatchColor) {
    // Start reads localMatchColor, so the fields below have to be set before it runs. A view
    // missing from the scene leaves its target null, and the method that would dress it then does
    // nothing.
    auto& skins = engine.CreateNode("CosmeticSkins").AddComponent<CosmeticSkinController>();
    skins.pawnViews = views.pawns;
    skins.seatViews = views.seats;
    skins.boardImage = views.boardRect ? views.boardRect->Parent() : nullptr;
    skins.cardBackImage =
        views.cardAnimator ? views.cardAnimator->GetNode().Find("Card/Back") : nullptr;
    skins.localMatchColor = localMatchColor;
    if (views.boardRect) skins.winEffect = &BuildWinEffect(*views.boardRect);
    return skins;
}

}  // namespace velmora::presentation
