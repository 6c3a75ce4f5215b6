#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/player_color.hpp"

namespace velmora::engine {
class HeadlessApp;
}

namespace velmora::presentation {

struct AutoplayResult {
    bool finished = false;
    core::PlayerColor winner = core::PlayerColor::Red;
    int turns = 0;
    std::string resultText;
    double matchSeconds = 0;
    long frames = 0;
    std::vector<std::filesystem::path> screenshots;
};

// Runs the loaded "Match" scene of a headless app to its result panel, with nobody at the
// controls: the human seat is played by its turn timer. Frames advance the manual clock
// by 1/60 s while something moves and jump to the turn deadline while the match only waits
// for it. With a screenshot folder it saves the first card reveal, a walk in progress, a
// capture and the result panel; only those frames are drawn.
class MatchAutoplay {
  public:
    static constexpr double FrameSeconds = 1.0 / 60.0;

    MatchAutoplay(engine::HeadlessApp& app, std::filesystem::path screenshotFolder = {});

    // Gives up (finished false) after `maxMatchSeconds` of match time.
    AutoplayResult Run(double maxMatchSeconds = 4 * 3600.0);

  private:
    engine::HeadlessApp& app_;
    std::filesystem::path screenshotFolder_;
};

}  // namespace velmora::presentation
