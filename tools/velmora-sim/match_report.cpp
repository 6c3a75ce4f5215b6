/*
 * Turns a simulated match into readable text. PrintMatch writes the legend, gives PlayMatch a
 * callback that prints a line for a turn event, and closes with the outcome taken from the
 * returned result. A turn's text is built in layers: pawn places go into the move's text, and the
 * turn's text adds the reason for another turn. The describing helpers keep no state; the ruleset
 * passed down to them decides which remarks appear.
 */
#include "tools/velmora-sim/match_report.hpp"

#include <fmt/format.h>

#include <string>

#include "core/board_topology.hpp"
#include "tools/velmora-sim/bot_names.hpp"

namespace velmora::sim {
namespace {

using core::BoardTopology;

// The tests run from the outside in, so the last line is reached only by a position on the board,
// off the outer ring and short of the finish. With FinishProgress 57, -1 gives "yard", 57 gives
// "home" and 54 gives "54 (home lane)".
std::string Place(int progress, const core::RulesetConfig& rules) {
    if (progress < 0) return "yard";
    if (progress >= rules.FinishProgress) return "home";
    if (BoardTopology::IsOuter(progress)) return std::to_string(progress);
    return fmt::format("{} (home lane)", progress);
}

std::string DescribeMove(const core::MoveOption& move, const core::RulesetConfig& rules) {
    std::string text = fmt::format("pawn {}: ", move.PawnIndex);
    if (move.EntersBoard) {
        text += "yard → 0, onto its start cell";
    } else {
        text +=
            fmt::format("{} → {}", Place(move.FromProgress, rules), Place(move.ToProgress, rules));
    }
    // A negative cell is ruled out before the topology lookup, and the tag is left out when the
    // ruleset has safe cells switched off.
    if (move.DestinationGlobalCell >= 0 && rules.SafeCellsEnabled &&
        BoardTopology::IsSafeGlobalCell(move.DestinationGlobalCell)) {
        text += " [safe cell]";
    }
    if (move.Captures) {
        text += fmt::format(", captures {} pawn {} (back to its yard)",
                            ColorName(move.CapturedColor), move.CapturedPawnIndex);
    }
    return text;
}

std::string ExtraTurnReason(const core::MoveResolution& resolution, int card,
                            const core::RulesetConfig& rules) {
    const core::MoveOption& move = resolution.Move;
    // Only meaningful when the resolution grants an extra turn. The first match wins, so a six
    // that also captures is reported as "a six"; entry is what remains once the other three are
    // ruled out.
    if (card == 6 && rules.ExtraTurnOnSix) return "a six";
    if (move.Captures && rules.ExtraTurnOnCapture) return "a capture";
    if (move.Finishes && rules.ExtraTurnOnFinish) return "a pawn home";
    return "an entry";
}

std::string DescribeTurn(const TurnEvent& event, const core::RulesetConfig& rules) {
    // The two passing kinds return before the resolution is read, so the code below the switch
    // deals only with turns that moved a pawn.
    switch (event.Kind) {
        case TurnKind::ThreeSixes:
            return "third six in a row: the turn is lost";
        case TurnKind::NoLegalMove:
            return "no pawn can move: the turn passes";
        case TurnKind::Move:
            break;
    }
    std::string text = DescribeMove(event.Resolution.Move, rules);
    // The end of the match is tested before the extra turn, so a winning move is never followed by
    // "plays again", even if it was made with a six.
    if (event.Resolution.MatchEnded) return text + " — the last pawn home";
    if (event.Resolution.ExtraTurn) {
        text += fmt::format(" — plays again ({})",
                            ExtraTurnReason(event.Resolution, event.Card, rules));
    }
    return text;
}

void PrintLegend(std::ostream& out, const MatchSetup& setup) {
    out << fmt::format("One bot-against-bot match, seed {}.\n", setup.Seed);
    for (const BotSeat& seat : setup.Seats) {
        out << fmt::format("  {:<6} {} bot\n", ColorName(seat.Color),
                           DifficultyName(seat.Difficulty));
    }
    out << "Each turn the player draws a card of 1 to 6 and moves one pawn that many cells.\n"
           "A pawn's position counts cells along its own colour's path: 0 is its start cell,\n"
           "0 to 51 the shared ring, 52 to 56 its home lane, 57 home. A 6 brings a pawn out of\n"
           "the yard. Landing on a lone opponent outside the safe cells sends it back to its\n"
           "yard; two pawns of one colour block a cell. Sixes, captures and pawns home give\n"
           "another turn; a third six in a row loses the turn. Four pawns home win.\n\n";
}

void PrintOutcome(std::ostream& out, const MatchResult& result) {
    out << '\n';
    if (result.Finished) {
        out << fmt::format("{} wins after {} turns.\n", ColorName(result.Winner), result.Turns);
    } else {
        out << fmt::format("No winner: the match was stopped at the limit of {} turns.\n",
                           result.Turns);
    }
    for (const core::PlayerState& player : result.Final.Players) {
        out << fmt::format("  {:<6} pawns home: {}, captures: {}\n", ColorName(player.Color),
                           player.FinishedPawns, player.Captures);
    }
}

}  // namespace

MatchResult PrintMatch(std::ostream& out, const MatchSetup& setup) {
    PrintLegend(out, setup);
    // The callback holds out and setup by reference, so it must not be kept beyond this call. The
    // fixed widths line up turn numbers of up to four digits and colour names of up to six
    // letters.
    const MatchResult result = PlayMatch(setup, [&out, &setup](const TurnEvent& event) {
        out << fmt::format("{:>4}  {:<6}  card {}  {}\n", event.TurnNumber, ColorName(event.Color),
                           event.Card, DescribeTurn(event, setup.Rules));
    });
    PrintOutcome(out, result);
    return result;
}

}  // namespace velmora::sim
