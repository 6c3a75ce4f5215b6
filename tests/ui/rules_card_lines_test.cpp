/*
 * Compares the lines built for the rules card under two rule sets: which pictures appear, in what
 * order, and what some of the texts say. Pictures() reduces the lines to a sequence that can be
 * compared in one go, and TextOf() finds a text by its picture. The second set switches rules off,
 * so a line that wrongly stays breaks the expected sequence.
 */
#include "ui/rules_card_lines.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::presentation {
namespace {

std::vector<RulesPicture> Pictures(const std::vector<RulesCardLine>& lines) {
    std::vector<RulesPicture> pictures;
    for (const RulesCardLine& line : lines) pictures.push_back(line.picture);
    return pictures;
}

// Takes the first line with that picture. If there is none it returns an empty string, so a
// missing line fails the text comparison instead of stopping the test.
std::string TextOf(const std::vector<RulesCardLine>& lines, RulesPicture picture) {
    for (const RulesCardLine& line : lines) {
        if (line.picture == picture) return line.text.Resolve();
    }
    return "";
}

// The card says what the rules do, with the rule set's own numbers: the classic set has
// every line; a rule switched off has none.
TEST(RulesCardLinesTest, TheLinesFollowTheRuleSet) {
    const std::vector<RulesCardLine> classic = RulesCardLines(core::RulesetConfig::Classic());
    EXPECT_EQ(Pictures(classic),
              (std::vector<RulesPicture>{RulesPicture::Card, RulesPicture::LeaveYard,
                                         RulesPicture::Capture, RulesPicture::SafeCell,
                                         RulesPicture::Blockade, RulesPicture::ExtraTurn,
                                         RulesPicture::ThirdSix, RulesPicture::Home}));
    EXPECT_EQ(TextOf(classic, RulesPicture::LeaveYard),
              "Only a 6 brings a pawn out of its yard onto its start cell.");
    EXPECT_EQ(TextOf(classic, RulesPicture::SafeCell),
              "The 8 cells with a star, the start cells among them, are safe: no pawn is "
              "captured there.");
    EXPECT_EQ(TextOf(classic, RulesPicture::ThirdSix),
              "3 sixes in a row lose the turn: the last six is not played.");
    EXPECT_NE(TextOf(classic, RulesPicture::Home).find("all 4 pawns"), std::string::npos);

    // Three switches and a limit of 0 take out SafeCell, Blockade, ExtraTurn and ThirdSix, which
    // leaves four of the classic eight lines. The entry roll of 5 removes nothing, but has to
    // appear as the number in the LeaveYard text.
    core::RulesetConfig plain;
    plain.SafeCellsEnabled = false;
    plain.BlockadesEnabled = false;
    plain.ExtraTurnOnCapture = false;
    plain.MaxConsecutiveSixes = 0;
    plain.EntryRoll = 5;
    const std::vector<RulesCardLine> lines = RulesCardLines(plain);
    EXPECT_EQ(Pictures(lines),
              (std::vector<RulesPicture>{RulesPicture::Card, RulesPicture::LeaveYard,
                                         RulesPicture::Capture, RulesPicture::Home}));
    EXPECT_EQ(TextOf(lines, RulesPicture::LeaveYard),
              "Only a 5 brings a pawn out of its yard onto its start cell.");
}

}  // namespace
}  // namespace velmora::presentation
