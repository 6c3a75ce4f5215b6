#pragma once

#include <cstdint>
#include <string>

namespace velmora::content {

// Answer of a pack state query (ContentPackAccess::GetStateAsync).
struct ContentPackState {
    std::string label;
    std::int64_t downloadBytes = 0;  // still to download; 0 when nothing is missing
    bool installed = false;          // exactly when downloadBytes is 0
};

}  // namespace velmora::content
