#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "core/match_state.hpp"
#include "core/move_option.hpp"
#include "core/ruleset_config.hpp"

namespace velmora::sim {

// Records on the oracle's wire: the field names of the records, enums as their
// numbers, absent fields at their defaults. Answers keep the records' field order.
using OrderedJson = nlohmann::ordered_json;

// Input that does not map onto a record; the message names the field by its path.
class OracleInputError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Legal-move listing loops over every pawn index, so the pawn count is bounded.
inline constexpr int kMaxPawnsPerPlayer = 64;

core::MatchState ReadMatchState(const nlohmann::json& value, const std::string& path);
// Absent (or null) gives the classic rules; absent fields keep their classic values.
core::RulesetConfig ReadRuleset(const nlohmann::json* value, const std::string& path);
core::MoveOption ReadMoveOption(const nlohmann::json& value, const std::string& path);
int ReadInt(const nlohmann::json& value, const std::string& path);
core::PlayerColor ReadColor(const nlohmann::json& value, const std::string& path);
core::BotDifficulty ReadDifficulty(const nlohmann::json& value, const std::string& path);

OrderedJson ToJson(const core::PawnState& pawn);
OrderedJson ToJson(const core::PlayerState& player);
OrderedJson ToJson(const core::MatchState& state);
OrderedJson ToJson(const core::MoveOption& move);
// The answer's form: ExtraTurn, MatchEnded, Winner (the move is the query's own).
OrderedJson ToJson(const core::MoveResolution& resolution);

}  // namespace velmora::sim
