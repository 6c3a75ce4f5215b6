#pragma once

#include <string>
#include <vector>

#include "engine/engine.hpp"

namespace velmora::testing {

// Every text on screen that did not come from the string tables, as "path: text". It is
// run with the table texts marked (Localization::SetMarkTableTexts): a label must be set
// as a localised text, and what is left of it outside the marked table texts may hold no
// Latin letter, unless the label shows data as it is (a name, a code: engine::Verbatim) or
// is the typed text of a text input.
std::vector<std::string> TextsNotFromTheTables(engine::Engine& engine);

}  // namespace velmora::testing
