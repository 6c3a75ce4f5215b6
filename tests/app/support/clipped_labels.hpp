#pragma once

#include <string>
#include <vector>

#include "engine/engine.hpp"

namespace velmora::testing {

// Every label on screen whose text, as last drawn, does not fit its rectangle (it runs past
// its sides or is cut at its foot), as "path: text (drawn w x h in a box of w x h)". The
// screen must have been drawn.
std::vector<std::string> ClippedLabels(engine::Engine& engine);

}  // namespace velmora::testing
