#pragma once

#include <vector>

#include "core/ruleset_config.hpp"
#include "engine/localization/local_text.hpp"

namespace velmora::presentation {

// What a line of the rules card shows beside its text.
enum class RulesPicture { Card, LeaveYard, Capture, SafeCell, Blockade, ExtraTurn, ThirdSix, Home };

struct RulesCardLine {
    RulesPicture picture;
    engine::LocalText text;
};

// The rules card's lines for a rule set, in the order a newcomer meets them; the numbers in
// the texts are the rule set's own, and a rule the set switches off has no line.
std::vector<RulesCardLine> RulesCardLines(const core::RulesetConfig& rules);

}  // namespace velmora::presentation
