#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/scene/component.hpp"

namespace velmora::engine {
class MusicTrack;
}

namespace velmora::bootstrap {

// Plays the lobby's loop in the lobby and the match's loop in a match, while MUSIC is on in
// the settings; a change of scene or of the setting switches the music at once. Lives on a
// node that survives scene loads.
class MusicPlayer : public engine::Component {
  public:
    static constexpr const char* kLobbyLoop = "lobby";
    static constexpr const char* kMatchLoop = "match";
    // Quiet enough that every effect stays clear above it.
    static constexpr float kVolume = 0.3f;

  protected:
    void Update() override;

  private:
    std::shared_ptr<engine::MusicTrack> Track(const std::string& loop);

    std::map<std::string, std::shared_ptr<engine::MusicTrack>> tracks_;
    std::string asked_;  // the loop last asked for; empty for silence
};

}  // namespace velmora::bootstrap
