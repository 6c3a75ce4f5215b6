/*
 * Converts the core records from and to JSON. A Read function wraps the value in a RecordReader,
 * whose calls look up one key each, check its type and overwrite the record's default only if the
 * key is present. The path grows with each level of nesting, so the OracleInputError thrown on bad
 * input names the exact field, such as "state.Pawns[2].Progress". Keys that no call asks for are
 * ignored. The ToJson overloads write the same field names, with enums as numbers.
 */
#include "tools/velmora-sim/oracle_json.hpp"

#include <cstdint>
#include <limits>
#include <utility>

namespace velmora::sim {
namespace {

using nlohmann::json;

// Callers rely on this never returning: the lines after a failed check use the value as if the
// check had passed.
[[noreturn]] void Fail(const std::string& path, const std::string& problem) {
    throw OracleInputError("Field \"" + path + "\" " + problem);
}

// `count` itself is excluded. For a match mode it is 6, so 5 is accepted and 6 fails with "must be
// a match mode number from 0 to 5." Enum casts depend on this check, as the cast itself tests
// nothing.
int ReadEnum(const json& value, const std::string& path, int count, const char* what) {
    const int number = ReadInt(value, path);
    if (number < 0 || number >= count) {
        Fail(path, "must be " + std::string(what) + " number from 0 to " +
                       std::to_string(count - 1) + ".");
    }
    return number;
}

// One JSON object read field by field; an absent field leaves the default in place.
class RecordReader {
  public:
    // Refusing anything but an object here lets the field methods look up keys without testing
    // again. The JSON value is held by reference and must outlive the reader.
    RecordReader(const json& value, std::string path) : value_(value), path_(std::move(path)) {
        if (!value_.is_object()) Fail(path_, "must be an object.");
    }

    // Only a missing key keeps the default. A null is a present field and fails the integer check,
    // unlike in List.
    void Int(const char* key, int& out) const {
        if (const json* field = Find(key)) out = ReadInt(*field, PathOf(key));
    }
    void Bool(const char* key, bool& out) const {
        const json* field = Find(key);
        if (field == nullptr) return;
        if (!field->is_boolean()) Fail(PathOf(key), "must be true or false.");
        out = field->get<bool>();
    }
    void String(const char* key, std::string& out) const {
        const json* field = Find(key);
        if (field == nullptr) return;
        if (!field->is_string()) Fail(PathOf(key), "must be a string.");
        out = field->get<std::string>();
    }
    void Color(const char* key, core::PlayerColor& out) const {
        if (const json* field = Find(key)) out = ReadColor(*field, PathOf(key));
    }
    void Mode(const char* key, core::MatchMode& out) const {
        if (const json* field = Find(key)) {
            // The 6 is the number of match modes accepted, 0 to 5, and has to grow with the enum.
            out = static_cast<core::MatchMode>(ReadEnum(*field, PathOf(key), 6, "a match mode"));
        }
    }
    // A null list counts as absent, like an absent one.
    template <typename Record, typename ReadOne>
    void List(const char* key, std::vector<Record>& out, ReadOne readOne) const {
        const json* field = Find(key);
        if (field == nullptr || field->is_null()) return;
        if (!field->is_array()) Fail(PathOf(key), "must be an array.");
        // Cleared only once the value is known to be an array, so the input replaces the default
        // entries instead of adding to them. An empty array gives an empty list.
        out.clear();
        out.reserve(field->size());
        for (std::size_t i = 0; i < field->size(); ++i) {
            // Each element gets its index in its path: "state" with key "Pawns" and index 2 gives
            // "state.Pawns[2]", to which the element's own reader adds ".Color".
            out.push_back(readOne((*field)[i], PathOf(key) + "[" + std::to_string(i) + "]"));
        }
    }

  private:
    // The pointer refers into the parsed document and is null for a missing key.
    const json* Find(const char* key) const {
        const auto it = value_.find(key);
        return it == value_.end() ? nullptr : &*it;
    }
    // An empty path gives the bare key, without a leading dot.
    std::string PathOf(const char* key) const { return path_.empty() ? key : path_ + "." + key; }

    const json& value_;
    std::string path_;
};

// Takes a value and its path, the form in which List calls its element reader.
core::PawnState ReadPawn(const json& value, const std::string& path) {
    core::PawnState pawn;
    const RecordReader reader(value, path);
    reader.Color("Color", pawn.Color);
    reader.Int("Index", pawn.Index);
    reader.Int("Progress", pawn.Progress);
    return pawn;
}

core::PlayerState ReadPlayer(const json& value, const std::string& path) {
    core::PlayerState player;
    const RecordReader reader(value, path);
    reader.String("UserId", player.UserId);
    reader.Color("Color", player.Color);
    reader.Int("Team", player.Team);
    reader.Bool("Connected", player.Connected);
    reader.Bool("Surrendered", player.Surrendered);
    reader.Int("Captures", player.Captures);
    reader.Int("FinishedPawns", player.FinishedPawns);
    return player;
}

}  // namespace

// Accepts whole numbers that fit an int. A value written as 1.0 is stored as floating point and
// fails the first test, even though it is whole.
int ReadInt(const json& value, const std::string& path) {
    if (!value.is_number_integer()) Fail(path, "must be an integer.");
    // The parser stores non-negative integers as unsigned and negative ones as signed, so each is
    // compared in its own type. Read as signed, 18446744073709551615 would turn into -1 and pass;
    // compared as unsigned, it exceeds 2147483647 and is refused.
    const bool fits = value.is_number_unsigned()
                          ? value.get<std::uint64_t>() <=
                                static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                          : value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                value.get<std::int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) Fail(path, "must be a 32-bit integer.");
    // After the range check the value fits both types, so neither conversion can change it.
    return static_cast<int>(value.get<std::int64_t>());
}

// The range is checked before the conversion, so ColorFromInt sees only numbers from 0 to
// kColorCount - 1.
core::PlayerColor ReadColor(const json& value, const std::string& path) {
    return core::ColorFromInt(ReadEnum(value, path, core::kColorCount, "a colour"));
}

core::BotDifficulty ReadDifficulty(const json& value, const std::string& path) {
    return static_cast<core::BotDifficulty>(
        ReadEnum(value, path, core::kBotDifficultyCount, "a difficulty"));
}

// Missing fields keep the defaults of a newly made MatchState, so a query may send only the fields
// that matter to it. A missing or null list leaves the default list.
core::MatchState ReadMatchState(const json& value, const std::string& path) {
    core::MatchState state;
    const RecordReader reader(value, path);
    reader.String("MatchId", state.MatchId);
    reader.Int("ProtocolVersion", state.ProtocolVersion);
    reader.Mode("Mode", state.Mode);
    reader.Color("TurnColor", state.TurnColor);
    reader.Int("TurnNumber", state.TurnNumber);
    reader.Int("ConsecutiveSixes", state.ConsecutiveSixes);
    reader.Bool("HasPendingCard", state.HasPendingCard);
    reader.Int("PendingCard", state.PendingCard);
    reader.Bool("GameOver", state.GameOver);
    reader.Color("WinnerColor", state.WinnerColor);
    reader.List("Players", state.Players, ReadPlayer);
    reader.List("Pawns", state.Pawns, ReadPawn);
    return state;
}

core::RulesetConfig ReadRuleset(const json* value, const std::string& path) {
    // Starting from the classic rules makes the input a set of changes: {"EntryRoll": 5} alters
    // that one value and leaves the rest classic.
    core::RulesetConfig rules = core::RulesetConfig::Classic();
    if (value == nullptr || value->is_null()) return rules;
    const RecordReader reader(*value, path);
    reader.String("Id", rules.Id);
    reader.Int("EntryRoll", rules.EntryRoll);
    reader.Int("FinishProgress", rules.FinishProgress);
    reader.Int("PawnsPerPlayer", rules.PawnsPerPlayer);
    reader.Bool("ExactRollToFinish", rules.ExactRollToFinish);
    reader.Bool("ExtraTurnOnEntry", rules.ExtraTurnOnEntry);
    reader.Bool("ExtraTurnOnSix", rules.ExtraTurnOnSix);
    reader.Bool("ExtraTurnOnCapture", rules.ExtraTurnOnCapture);
    reader.Bool("ExtraTurnOnFinish", rules.ExtraTurnOnFinish);
    reader.Int("MaxConsecutiveSixes", rules.MaxConsecutiveSixes);
    reader.Bool("SafeCellsEnabled", rules.SafeCellsEnabled);
    reader.Bool("BlockadesEnabled", rules.BlockadesEnabled);
    reader.Int("BlockadeSize", rules.BlockadeSize);
    reader.Bool("BlockadesStopPassing", rules.BlockadesStopPassing);
    reader.Int("MaxSameColorStack", rules.MaxSameColorStack);
    reader.Bool("AutoMoveWhenSingleChoice", rules.AutoMoveWhenSingleChoice);
    reader.Int("TurnSeconds", rules.TurnSeconds);
    reader.Int("ReconnectGraceSeconds", rules.ReconnectGraceSeconds);
    // Checked after all fields are read; 64 passes and 65 fails. The path is put together by hand
    // because the reader's own PathOf is private.
    if (rules.PawnsPerPlayer > kMaxPawnsPerPlayer) {
        Fail(path + ".PawnsPerPlayer",
             "must be at most " + std::to_string(kMaxPawnsPerPlayer) + ".");
    }
    return rules;
}

// Reads the move on its own, without comparing it to a match state, which this function does not
// receive.
core::MoveOption ReadMoveOption(const json& value, const std::string& path) {
    core::MoveOption move;
    const RecordReader reader(value, path);
    reader.Color("Color", move.Color);
    reader.Int("PawnIndex", move.PawnIndex);
    reader.Int("FromProgress", move.FromProgress);
    reader.Int("ToProgress", move.ToProgress);
    reader.Bool("Captures", move.Captures);
    reader.Color("CapturedColor", move.CapturedColor);
    reader.Int("CapturedPawnIndex", move.CapturedPawnIndex);
    reader.Bool("Finishes", move.Finishes);
    reader.Bool("EntersBoard", move.EntersBoard);
    reader.Int("DestinationGlobalCell", move.DestinationGlobalCell);
    return move;
}

// The nested braces form an object because each inner pair starts with a string. The ordered type
// keeps the keys in the order written here.
OrderedJson ToJson(const core::PawnState& pawn) {
    return {{"Color", core::ToInt(pawn.Color)}, {"Index", pawn.Index}, {"Progress", pawn.Progress}};
}

OrderedJson ToJson(const core::PlayerState& player) {
    return {{"UserId", player.UserId},
            {"Color", core::ToInt(player.Color)},
            {"Team", player.Team},
            {"Connected", player.Connected},
            {"Surrendered", player.Surrendered},
            {"Captures", player.Captures},
            {"FinishedPawns", player.FinishedPawns}};
}

// Writes the keys that ReadMatchState reads, so a renamed field must change in both places.
OrderedJson ToJson(const core::MatchState& state) {
    // Starting from array() matters for empty lists: they are written as [], whereas a default
    // JSON value would be written as null.
    OrderedJson players = OrderedJson::array();
    for (const core::PlayerState& player : state.Players) players.push_back(ToJson(player));
    OrderedJson pawns = OrderedJson::array();
    for (const core::PawnState& pawn : state.Pawns) pawns.push_back(ToJson(pawn));
    return {{"MatchId", state.MatchId},
            {"ProtocolVersion", state.ProtocolVersion},
            {"Mode", static_cast<int>(state.Mode)},
            {"TurnColor", core::ToInt(state.TurnColor)},
            {"TurnNumber", state.TurnNumber},
            {"ConsecutiveSixes", state.ConsecutiveSixes},
            {"HasPendingCard", state.HasPendingCard},
            {"PendingCard", state.PendingCard},
            {"GameOver", state.GameOver},
            {"WinnerColor", core::ToInt(state.WinnerColor)},
            {"Players", std::move(players)},
            {"Pawns", std::move(pawns)}};
}

// Uses the same keys as ReadMoveOption, which lets a client take a move from a "legal" answer and
// build the "move" of an "apply" query from it. Keep the two in step.
OrderedJson ToJson(const core::MoveOption& move) {
    return {{"Color", core::ToInt(move.Color)},
            {"PawnIndex", move.PawnIndex},
            {"FromProgress", move.FromProgress},
            {"ToProgress", move.ToProgress},
            {"Captures", move.Captures},
            {"CapturedColor", core::ToInt(move.CapturedColor)},
            {"CapturedPawnIndex", move.CapturedPawnIndex},
            {"Finishes", move.Finishes},
            {"EntersBoard", move.EntersBoard},
            {"DestinationGlobalCell", move.DestinationGlobalCell}};
}

// Winner is written whether or not the match ended, so it has to be read together with MatchEnded.
OrderedJson ToJson(const core::MoveResolution& resolution) {
    return {{"ExtraTurn", resolution.ExtraTurn},
            {"MatchEnded", resolution.MatchEnded},
            {"Winner", core::ToInt(resolution.Winner)}};
}

}  // namespace velmora::sim
