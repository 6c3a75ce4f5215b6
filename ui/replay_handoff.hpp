#pragma once

#include <string>

#include "engine/scene/component.hpp"

namespace velmora::engine {
class Engine;
}

namespace velmora::scenes {

// The match the lobby opens as a replay, handed to the next "Match" scene on a node that
// survives the scene load: in memory only, so that no later start of the app finds it. The
// record is the JSON text of the replay (the lobby and the match scene agree on its form).
class ReplayHandoff : public engine::Component {
  public:
    static void Leave(engine::Engine& engine, std::string record);
    // The record left, once (its node is destroyed); empty when none was left.
    static std::string Take(engine::Engine& engine);

  private:
    std::string record_;
};

}  // namespace velmora::scenes
