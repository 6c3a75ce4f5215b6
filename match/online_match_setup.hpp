#pragma once

namespace velmora::engine {
class Node;
}  // namespace velmora::engine

namespace velmora::presentation {

struct MatchSceneViews;

// Attaches the online set to the match scene's views: the board presentation, the seat
// HUD, the status and result texts, the surrender control with its confirmation, the chat,
// and the reconnect overlay.
void AddOnlineMatchComponents(engine::Node& canvas, const MatchSceneViews& views);

}  // namespace velmora::presentation
