#pragma once

namespace velmora::engine {
class Engine;
class Node;
}  // namespace velmora::engine

namespace velmora::presentation {

class OfflineMatchController;

// Adds the online side of the match scene beside the local driver: the board presentation,
// the seat HUD, the status and result texts, the surrender control with its confirmation,
// and the reconnect overlay. They share the driver's scene references, and the driver
// switches them off in a local match.
void AddOnlineMatchComponents(engine::Node& canvas, OfflineMatchController& driver);

// True when the stored match context names a match run on this device ("offline",
// "local", "practice"), the same rule by which the local driver decides to run.
bool StoredContextIsLocal(engine::Engine& engine);

}  // namespace velmora::presentation
