#pragma once

#include <string>
#include <vector>

#include "engine/engine.hpp"

namespace velmora::engine {
class Node;
class Text;
}  // namespace velmora::engine

namespace velmora::testing {

// Every text label of the surviving objects and of the active scene, shown or not.
std::vector<engine::Text*> ScreenTexts(engine::Engine& engine);
// The node's names from its root down, joined with "/".
std::string PathOf(const engine::Node& node);

}  // namespace velmora::testing
