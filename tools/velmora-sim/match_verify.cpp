/*
 * Parses an exported match, checks it, and prints a summary line, the verdict and the indented
 * card record. Only the Verified outcome returns true, and parsing exceptions are left for the
 * caller to catch.
 */
#include "tools/velmora-sim/match_verify.hpp"

#include <fmt/format.h>

#include "protocol/card_sequence/stored_match_check.hpp"

namespace velmora::sim {

bool PrintVerification(std::ostream& out, std::string_view exportJson) {
    const auto match = networking::ParseBody<networking::MatchCardExport>(exportJson);
    const networking::CardCheckResult result = networking::VerifyMatch(match);
    out << fmt::format("match {} ({}): {} cards, {} moves\n", match.matchId, match.status,
                       match.cards.size(), match.moves.size());
    out << result.Message << "\n";
    for (const std::string& line : result.Record.Lines()) out << "  " << line << "\n";
    return result.Result == networking::CardCheckResult::Outcome::Verified;
}

}  // namespace velmora::sim
