/*
 * Turns a rule set into the ordered picture and text pairs of the rules card. Four lines are
 * always there, and up to four more depend on the rule set, so the result has four to eight.
 */
#include "ui/rules_card_lines.hpp"

#include "core/board_topology.hpp"

namespace velmora::presentation {

using engine::Localized;

std::vector<RulesCardLine> RulesCardLines(const core::RulesetConfig& rules) {
    std::vector<RulesCardLine> lines;
    lines.push_back({RulesPicture::Card, Localized("rules.card")});
    lines.push_back({RulesPicture::LeaveYard, Localized("rules.leave_yard", rules.EntryRoll)});
    lines.push_back({RulesPicture::Capture, Localized("rules.capture")});
    if (rules.SafeCellsEnabled) {
        const int safeCells = static_cast<int>(core::BoardTopology::SafeGlobalCells.size());
        lines.push_back({RulesPicture::SafeCell, Localized("rules.safe_cells", safeCells)});
    }
    // A blockade that pawns may pass gets no line.
    if (rules.BlockadesEnabled && rules.BlockadesStopPassing) {
        lines.push_back({RulesPicture::Blockade, Localized("rules.blockade", rules.BlockadeSize)});
    }
    // One text covers all three grants, so a set with just one or two of them gets no line.
    if (rules.ExtraTurnOnSix && rules.ExtraTurnOnCapture && rules.ExtraTurnOnFinish) {
        lines.push_back({RulesPicture::ExtraTurn, Localized("rules.extra_turn")});
    }
    // Zero or less means no line.
    if (rules.MaxConsecutiveSixes > 0) {
        lines.push_back(
            {RulesPicture::ThirdSix, Localized("rules.third_six", rules.MaxConsecutiveSixes)});
    }
    lines.push_back({RulesPicture::Home, Localized("rules.finish", rules.PawnsPerPlayer)});
    return lines;
}

}  // namespace velmora::presentation
