#include "engine/engine.hpp"
#include "lobby/friends_panel_controller.hpp"
#include "lobby/require_game.hpp"
#include "ui/match_launch.hpp"
#include "ui/scene_names.hpp"
#include "ui/scoped_busy.hpp"

namespace velmora::lobby {

// The watch is accepted with the match already started: the match scene opens at once, as
// the friend's board stands now.
engine::Task<> FriendsPanelController::WatchAsync(std::string userId) {
    if (frame.busy) co_return;
    ui::ScopedBusy busy(frame.busy);
    frame.SetStatus(engine::Localized("friends.watch_opening"));
    try {
        co_await RequireGame().WatchFriendAsync(std::move(userId));
        scenes::MatchLaunch{scenes::MatchLaunchMode::Online}.Store(GetEngine().GetStore());
        GetEngine().LoadScene(scenes::kMatchSceneName);
    } catch (const std::exception& error) {
        frame.SetStatus(engine::Localized("friends.watch_failed", PanelFriendly(&error)));
    }
}

}  // namespace velmora::lobby
