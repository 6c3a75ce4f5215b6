/*
 * Picks a move by playing out each legal one on a private copy of the match and averaging over the
 * cards that may follow. ChooseAmong repeats this one turn deeper per pass. Within a pass,
 * AfterMove applies a move and hands over to Chance, which tries the cards through Turn, which
 * leads back to AfterMove or to Pass. They share one board, so a move is undone before its sibling
 * is tried.
 */
#include "core/search_brain.hpp"

#include <utility>

#include "core/turn_flow.hpp"

namespace velmora::core {
namespace {

constexpr int kCardValues = 6;

// ApplyMove on the search's own copy of the match, and its exact undoing.
class AppliedMove {
  public:
    // Members initialise in declaration order, so `resolution_` must stay last: those before it
    // save values that ApplyMove then overwrites. The pointers hold as long as nothing resizes
    // Pawns or Players.
    AppliedMove(MatchState& state, const RulesetConfig& rules, const MoveOption& move, int roll)
        : state_(state),
          pawn_(state.GetPawn(move.Color, move.PawnIndex)),
          from_(move.FromProgress),
          captured_(move.Captures ? state.GetPawn(move.CapturedColor, move.CapturedPawnIndex)
                                  : nullptr),
          capturedFrom_(captured_ ? captured_->Progress : 0),
          player_(state.GetPlayer(move.Color)),
          captures_(player_ ? player_->Captures : 0),
          finished_(player_ ? player_->FinishedPawns : 0),
          gameOver_(state.GameOver),
          winner_(state.WinnerColor),
          resolution_(LudoRules::ApplyMove(state, rules, move, roll)) {}
    // Restores just the saved fields; any other field ApplyMove came to change would have to be
    // saved too, or it would leak into sibling moves.
    ~AppliedMove() {
        pawn_->Progress = from_;
        if (captured_) captured_->Progress = capturedFrom_;
        if (player_) {
            player_->Captures = captures_;
            player_->FinishedPawns = finished_;
        }
        state_.GameOver = gameOver_;
        state_.WinnerColor = winner_;
    }
    AppliedMove(const AppliedMove&) = delete;
    AppliedMove& operator=(const AppliedMove&) = delete;

    const MoveResolution& Resolution() const { return resolution_; }

  private:
    MatchState& state_;
    PawnState* pawn_;
    int from_;
    PawnState* captured_;
    int capturedFrom_;
    PlayerState* player_;
    int captures_;
    int finished_;
    bool gameOver_;
    PlayerColor winner_;
    MoveResolution resolution_;
};

float For(const ColorValues& values, PlayerColor color) {
    return values[static_cast<unsigned>(ToInt(color)) & 3u];
}

// The card a legal move was listed for.
int RollOf(const RulesetConfig& rules, const MoveOption& move) {
    // A step from 3 to 7 means a 4; leaving the yard is not counted in steps, so the entry card is
    // returned.
    return move.EntersBoard ? rules.EntryRoll : move.ToProgress - move.FromProgress;
}

}  // namespace

// One decision's search over its own copy of the match. Sixes in a row follow TurnFlow:
// a colour's run continues on its extra turn and starts again for the next colour.
struct SearchBrain::Search {
    MatchState state;
    const RulesetConfig& rules;
    const SearchVisitor& visitor;
    long nodes = 0;

    bool OverBudget() const { return nodes > kNodeBudget; }

    // The colour `mover` is about to draw, `depth` turns before the horizon.
    ColorValues Chance(PlayerColor mover, int sixes, int depth) {
        if (depth == 0) return ValuePosition(state, rules, mover);
        ColorValues total{};
        // Past the budget the remaining cards are skipped; the incomplete average never decides,
        // since ChooseAmong drops that depth.
        for (int card = 1; card <= kCardValues && !OverBudget(); ++card) {
            const ColorValues turn = Turn(mover, sixes, card, depth);
            for (std::size_t i = 0; i < total.size(); ++i) total[i] += turn[i];
        }
        for (float& value : total) value /= static_cast<float>(kCardValues);
        return total;
    }

    ColorValues Turn(PlayerColor mover, int sixes, int card, int depth) {
        const int run = card == 6 ? sixes + 1 : 0;
        // With a limit of 3, a six after two sixes makes the run 3, and the turn ends before moves
        // are listed.
        if (card == 6 && run >= rules.MaxConsecutiveSixes) return Pass(mover, 0, depth);
        const std::vector<MoveOption> moves = LudoRules::GetLegalMoves(state, rules, mover, card);
        if (visitor) visitor(state, mover, card, moves);
        if (moves.empty()) return Pass(mover, run, depth);
        ColorValues best{};
        bool first = true;
        for (const MoveOption& move : moves) {
            const ColorValues value = AfterMove(move, card, run, depth - 1);
            // Every colour's value is kept, not just the mover's, because turns further up compare
            // them for their own colour. Equal values keep the earlier move.
            if (first || For(value, mover) > For(best, mover)) best = value;
            first = false;
        }
        return best;
    }

    ColorValues Pass(PlayerColor mover, int run, int depth) {
        const PlayerColor next = LudoRules::NextActiveColor(state, mover);
        return Chance(next, next == mover ? run : 0, depth - 1);
    }

    ColorValues AfterMove(const MoveOption& move, int card, int run, int depth) {
        ++nodes;
        // Both returns below are computed while the move still stands on the board; the destructor
        // then takes it back.
        const AppliedMove applied(state, rules, move, card);
        const MoveResolution& resolution = applied.Resolution();
        if (resolution.MatchEnded) return ValueWin(state, resolution.Winner);
        const PlayerColor next = TurnFlow::NextTurnAfterMove(state, resolution);
        return Chance(next, next == move.Color ? run : 0, depth);
    }
};

std::optional<MoveOption> SearchBrain::ChooseAmong(const MatchState& state,
                                                   const RulesetConfig& rules, PlayerColor color,
                                                   const std::vector<MoveOption>& legal) {
    lastDepth_ = 0;
    if (legal.empty()) return std::nullopt;
    const int roll = RollOf(rules, legal.front());
    if (visitor_) visitor_(state, color, roll, legal);
    if (legal.size() == 1) return legal.front();

    Search search{state, rules, visitor_};
    std::size_t chosen = 0;
    // Each depth starts again from the root. Four moves at depth 1 cost 4 nodes, and 4 x 12 = 48
    // is under the 596 left, so depth 2 runs; if that cost 56, 672 would exceed the 540 left and
    // end the search.
    for (int depth = 1; depth <= kMaxDepth; ++depth) {
        const long before = search.nodes;
        std::size_t best = 0;
        float bestValue = 0;
        for (std::size_t i = 0; i < legal.size(); ++i) {
            // ConsecutiveSixes already includes this card, counted by RecordDraw, so it is passed
            // on without adding one.
            const float value =
                For(search.AfterMove(legal[i], roll, state.ConsecutiveSixes, depth - 1), color);
            if (i == 0 || value > bestValue) {
                best = i;
                bestValue = value;
            }
        }
        if (search.OverBudget()) break;
        chosen = best;
        lastDepth_ = depth;
        // The next depth costs at least this one's count again for every card and reply.
        if ((search.nodes - before) * 2 * kCardValues > kNodeBudget - search.nodes) break;
    }
    return legal[chosen];
}

}  // namespace velmora::core
