#pragma once

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace velmora::sim {

// Longer input lines are answered with an error and skipped unread.
inline constexpr std::size_t kMaxOracleLineBytes = 1 << 20;

// The answer to one query line: one JSON object on one line (no newline).
// Every failure, whatever the input, is an {"error": ...} answer.
std::string AnswerOracleLine(std::string_view line);

// One answer line per input line, in order, flushed after each, until end of input.
void RunOracle(std::istream& in, std::ostream& out);

}  // namespace velmora::sim
