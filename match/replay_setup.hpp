#pragma once

#include <string>

#include "match/match_scene_views.hpp"

namespace velmora::engine {
class Node;
}

namespace velmora::presentation {

// Builds a replay's controls over the card button's strip (leave, a card back, play or pause,
// a card forward, the speed, the scrub bar) and the driver that plays `record` (the JSON text
// of a networking::MatchReplayResponse) on the views.
void AddReplay(engine::Node& canvas, MatchSceneViews views, const std::string& record);

}  // namespace velmora::presentation
