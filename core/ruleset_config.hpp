/*
 * Gathers the switches and limits of a match as plain values that the move rules, the turn flow
 * and the bot read.
 */
#pragma once

#include <string>

namespace velmora::core {

// Parameters of one rule set; a default-made instance holds the classic values.
struct RulesetConfig {
    std::string Id = "international_classic_v1";
    int EntryRoll = 6;
    // Progress 52 to 56 is the home lane, so a pawn on 51 gets home with a 6.
    int FinishProgress = 57;
    int PawnsPerPlayer = 4;
    bool ExactRollToFinish = true;
    bool ExtraTurnOnEntry = false;
    bool ExtraTurnOnSix = true;
    bool ExtraTurnOnCapture = true;
    bool ExtraTurnOnFinish = true;
    // At 3, the third six in a row forfeits the turn.
    int MaxConsecutiveSixes = 3;
    bool SafeCellsEnabled = true;
    bool BlockadesEnabled = true;
    int BlockadeSize = 2;
    bool BlockadesStopPassing = true;
    // Zero or less means no limit.
    int MaxSameColorStack = 2;
    bool AutoMoveWhenSingleChoice = true;
    int TurnSeconds = 15;
    int ReconnectGraceSeconds = 60;

    static RulesetConfig Classic() { return RulesetConfig{}; }
};

}  // namespace velmora::core
