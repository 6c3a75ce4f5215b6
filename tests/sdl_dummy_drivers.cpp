// Every test program runs SDL on its dummy video and audio drivers, so no test depends on
// the machine's display or sound card. A driver already chosen in the environment stays.
#include <cstdlib>

namespace {

const bool kDummyDrivers = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();

}  // namespace
