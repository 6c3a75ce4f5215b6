/*
 * Carries one text across a scene load on a surviving node: Leave stores it, and Take moves it out
 * and destroys the node.
 */
#include "ui/replay_handoff.hpp"

#include "engine/engine.hpp"
#include "engine/scene/node.hpp"

namespace velmora::scenes {

void ReplayHandoff::Leave(engine::Engine& engine, std::string record) {
    // Removes a record left earlier and never taken.
    Take(engine);
    engine::Node& node = engine.CreateNode("ReplayHandoff");
    engine.MarkSurvivor(node);
    node.AddComponent<ReplayHandoff>().record_ = std::move(record);
}

std::string ReplayHandoff::Take(engine::Engine& engine) {
    ReplayHandoff* handoff = engine.FindComponent<ReplayHandoff>();
    if (!handoff) return {};
    std::string record = std::move(handoff->record_);
    engine.Destroy(handoff->GetNode());
    return record;
}

}  // namespace velmora::scenes
