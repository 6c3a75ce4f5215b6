#pragma once

#include <string>

namespace velmora::bench {

struct ProbeOptions {
    // "software", "opengl" or "default" (what the backend picks by itself).
    std::string renderer = "default";
    int serverPort = 0;
    std::string trustAnchor;
    std::string dataFolder;
    // Where X screenshots (xwd) of the lobby and the match go; empty: none.
    std::string screenshots;
};

// One client in a real window: the lobby at rest, a local match with the human seat to move
// and its bot turns, measured in this process. Prints "result KEY VALUE" lines; returns the
// exit status.
int RunProbe(const ProbeOptions& options);

}  // namespace velmora::bench
