#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/player_color.hpp"
#include "engine/event.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"
#include "protocol/match_messages.hpp"
#include "protocol/match_snapshot.hpp"
#include "protocol/store_records.hpp"

namespace velmora::engine {
class Node;
}

namespace velmora::networking {
class MatchRealtimeService;
}

namespace velmora::presentation {

class PawnView;
class PlayerSeatView;
class WinEffectView;
struct MatchSceneViews;

// Dresses the match screen in the players' equipped cosmetics: each player's pawn skin on
// that colour's pawns (tinted by colour) and seat frame on that colour's plate, the local
// player's board and card back, and at the end the winner's win effect over the board. The
// equipment comes from the realtime snapshots (or, in a local match, from the local
// player's store answer), the items from the store catalogue, the pictures from the content
// packs; whatever cannot be shown keeps the default look.
class CosmeticSkinController : public engine::Component {
  public:
    // The board's frame (its BoardView takes the board picture) and where the card's back
    // picture goes; set with the scene.
    engine::Node* boardImage = nullptr;
    engine::Node* cardBackImage = nullptr;
    WinEffectView* winEffect = nullptr;
    std::vector<PawnView*> pawnViews;
    std::vector<PlayerSeatView*> seatViews;
    // In a local match the local player's colour (-1 online): their equipment is the store's.
    int localMatchColor = -1;
    // The local player's user id; empty: the game service's session's.
    std::string localUserId;

    // The pawn tint of a colour number (white for any other number).
    static engine::Color PawnTint(int color);
    // The equipment of the snapshot's players as one text (changes when any of it does).
    static std::string Signature(const networking::MatchSnapshot& snapshot);

    engine::Task<> ApplySnapshotAsync(networking::MatchSnapshot snapshot);
    const std::string& LastSignature() const { return _lastSignature; }
    // Shows `store` as the store answer (tests; the controller fetches its own at start).
    void UseStore(networking::StoreResponse store) { _store = std::move(store); }
    // Plays the equipped win effect of the player of `winnerColor` (nothing when that player
    // has none, or it cannot be shown). Online the controller calls it at the match's end.
    void PlayWinEffect(int winnerColor);
    // A local match's end: the driver's result names the winner.
    void FollowResults(engine::Event<core::PlayerColor>& resultShown);
    // The item id of the win effect shown, empty before one shows.
    const std::string& ShownWinEffect() const { return _shownWinEffect; }

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Task<> StartAsync();
    engine::Task<std::shared_ptr<engine::Texture>> ResolvePicture(const std::string& itemId);
    engine::Task<> ApplyPawnSkin(const networking::PlayerSnapshot& player);
    engine::Task<> ApplySeatFrame(const networking::PlayerSnapshot& player);
    engine::Task<> ApplyBoard(const std::string& itemId);
    engine::Task<> ApplyCardBack(const std::string& itemId);
    engine::Task<> PlayWinEffectAsync(std::string itemId);
    const networking::StoreItemSnapshot* FindItem(const std::string& id) const;

    networking::MatchRealtimeService* _realtime = nullptr;
    std::optional<networking::StoreResponse> _store;
    bool _applying = false;
    std::string _lastSignature;
    std::map<int, std::string> _winEffects;  // colour: the win effect its player equipped
    std::string _shownWinEffect;
    engine::EventSubscription<const networking::MatchSnapshot&> _snapshots;
    engine::EventSubscription<const networking::MatchEndedMessage&> _ended;
    engine::EventSubscription<core::PlayerColor> _results;
};

// The controller of the "Match" scene, dressing its views; `localMatchColor` as above.
CosmeticSkinController& AddCosmeticSkins(engine::Engine& engine, const MatchSceneViews& views,
                                         int localMatchColor);

}  // namespace velmora::presentation
