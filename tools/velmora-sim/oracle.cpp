/*
 * Answers rule queries given as JSON lines. RunOracle reads a bounded line, AnswerOracleLine
 * parses it, and Answer picks the handler named by "op", which reads its fields through Query and
 * calls the rules or the bot. A bad field throws, and AnswerOracleLine turns the exception into an
 * error answer, so the loop carries on with the next line. Nothing is kept between queries: each
 * one carries the whole match state it asks about.
 */
#include "tools/velmora-sim/oracle.hpp"

#include <limits>
#include <nlohmann/json.hpp>

#include "base/text_trim.hpp"
#include "core/bot_brain.hpp"
#include "core/ludo_rules.hpp"
#include "tools/velmora-sim/oracle_json.hpp"

namespace velmora::sim {
namespace {

using nlohmann::json;

// Parser messages quote the input they stopped at; keep answers short.
constexpr std::size_t kMaxQuotedMessage = 200;

// The cut counts bytes and may split a UTF-8 character; the replace handler then writes a
// replacement character where dump would otherwise throw. An indent of -1 keeps the answer on one
// line.
std::string ErrorAnswer(std::string message) {
    if (message.size() > kMaxQuotedMessage) message = message.substr(0, kMaxQuotedMessage) + "...";
    return OrderedJson{{"error", message}}.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Keeps only a reference, so the parsed request must outlive the query.
class Query {
  public:
    explicit Query(const json& value) : value_(value) {}

    // A field that is present but null counts as found; the reader it is passed to decides about
    // it.
    const json& Required(const char* key) const {
        const auto it = value_.find(key);
        if (it == value_.end()) {
            throw OracleInputError("Missing field \"" + std::string(key) + "\".");
        }
        return *it;
    }
    const json* Optional(const char* key) const {
        const auto it = value_.find(key);
        return it == value_.end() ? nullptr : &*it;
    }

    core::MatchState State() const { return ReadMatchState(Required("state"), "state"); }
    core::RulesetConfig Rules() const { return ReadRuleset(Optional("rules"), "rules"); }
    core::PlayerColor Color() const { return ReadColor(Required("color"), "color"); }
    int Roll() const { return ReadInt(Required("roll"), "roll"); }

  private:
    const json& value_;
};

OrderedJson AnswerLegal(const Query& query) {
    const core::MatchState state = query.State();
    const core::RulesetConfig rules = query.Rules();
    OrderedJson moves = OrderedJson::array();
    for (const core::MoveOption& move :
         core::LudoRules::GetLegalMoves(state, rules, query.Color(), query.Roll())) {
        moves.push_back(ToJson(move));
    }
    // A braced list of pairs that start with a string becomes a JSON object, here with one key.
    // Without legal moves the answer is {"moves":[]}.
    return {{"moves", std::move(moves)}};
}

// ApplyMove adds one to these counters; at the largest int that would overflow.
void RefuseCounterOverflow(const core::MatchState& state, const core::MoveOption& move) {
    const core::PawnState* pawn = state.GetPawn(move.Color, move.PawnIndex);
    const core::PlayerState* player = state.GetPlayer(move.Color);
    // Nothing is refused for a move that does not match the pawn's present place or names no pawn
    // or player; such a move goes on to ApplyMove.
    if (pawn == nullptr || pawn->Progress != move.FromProgress || player == nullptr) return;
    constexpr int kLargest = std::numeric_limits<int>::max();
    if ((move.Captures && player->Captures == kLargest) ||
        (move.Finishes && player->FinishedPawns == kLargest)) {
        throw OracleInputError("The mover's Captures or FinishedPawns is too large to grow.");
    }
}

OrderedJson AnswerApply(const Query& query) {
    // Not const, because ApplyMove updates this copy in place and the answer returns it as the new
    // state. The overflow check has to run before that call.
    core::MatchState state = query.State();
    const core::RulesetConfig rules = query.Rules();
    const core::MoveOption move = ReadMoveOption(query.Required("move"), "move");
    const int roll = query.Roll();
    RefuseCounterOverflow(state, move);
    const core::MoveResolution resolution = core::LudoRules::ApplyMove(state, rules, move, roll);
    return {{"resolution", ToJson(resolution)}, {"state", ToJson(state)}};
}

OrderedJson AnswerNext(const Query& query) {
    const core::MatchState state = query.State();
    return {{"color", core::ToInt(core::LudoRules::NextActiveColor(state, query.Color()))}};
}

OrderedJson AnswerChoose(const Query& query) {
    const core::MatchState state = query.State();
    const core::RulesetConfig rules = query.Rules();
    const core::PlayerColor color = query.Color();
    const int roll = query.Roll();
    const core::BotDifficulty difficulty =
        ReadDifficulty(query.Required("difficulty"), "difficulty");
    // A new brain is seeded from each query, so earlier queries cannot influence the choice. When
    // the bot has no move, the answer holds null.
    core::BotBrain brain(ReadInt(query.Required("seed"), "seed"));
    const auto move = brain.Choose(state, rules, color, roll, difficulty);
    return {{"move", move ? ToJson(*move) : OrderedJson(nullptr)}};
}

OrderedJson Answer(const json& request) {
    if (!request.is_object()) throw OracleInputError("Expected a JSON object.");
    const Query query(request);
    const json& op = query.Required("op");
    // get_ref needs the stored type to be a string, so this test comes first and gives a clearer
    // message.
    if (!op.is_string()) throw OracleInputError("Field \"op\" must be a string.");
    const std::string& name = op.get_ref<const std::string&>();
    if (name == "legal") return AnswerLegal(query);
    if (name == "apply") return AnswerApply(query);
    if (name == "next") return AnswerNext(query);
    if (name == "choose") return AnswerChoose(query);
    throw OracleInputError("Unknown op \"" + name + "\": expected legal, apply, next or choose.");
}

// "[json.exception.parse_error.101] parse error at ..." -> "parse error at ...".
std::string WithoutExceptionTag(const std::string& message) {
    const std::size_t end = message.find("] ");
    return message.starts_with('[') && end != std::string::npos ? message.substr(end + 2) : message;
}

enum class LineRead { Line, TooLong, End };

// Reads up to a newline; a line over the limit is consumed and reported, not kept.
LineRead ReadBoundedLine(std::istream& in, std::string& line) {
    line.clear();
    // Reading from the buffer directly lets the length be bounded while reading, but leaves the
    // stream's own eof flag unset. The caller must stop on LineRead::End.
    std::streambuf* buffer = in.rdbuf();
    bool tooLong = false;
    for (;;) {
        // Kept as an int so that end of input stays distinct from the byte 0xFF.
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            // A last line without a newline is still answered, whereas nothing after the final
            // newline means the end.
            if (line.empty() && !tooLong) return LineRead::End;
            break;
        }
        if (c == '\n') break;
        // A line of exactly 1048576 bytes is accepted. One byte more sets the flag, and reading
        // goes on to the newline so that the next call starts on a fresh line.
        if (line.size() < kMaxOracleLineBytes) {
            line.push_back(static_cast<char>(c));
        } else {
            tooLong = true;
        }
    }
    return tooLong ? LineRead::TooLong : LineRead::Line;
}

}  // namespace

std::string AnswerOracleLine(std::string_view line) {
    if (engine::IsBlank(line)) return ErrorAnswer("Empty line: expected one JSON object.");
    json request;
    try {
        request = json::parse(line);
    } catch (const json::exception& error) {
        return ErrorAnswer("Not valid JSON: " + WithoutExceptionTag(error.what()));
    }
    // A second try block, so that errors in a well-formed request are not reported as invalid
    // JSON.
    try {
        return Answer(request).dump(-1, ' ', false, json::error_handler_t::replace);
    } catch (const std::exception& error) {
        return ErrorAnswer(error.what());
    }
}

void RunOracle(std::istream& in, std::ostream& out) {
    std::string line;
    for (;;) {
        const LineRead read = ReadBoundedLine(in, line);
        if (read == LineRead::End) return;
        if (read == LineRead::TooLong) {
            out << ErrorAnswer("Line longer than " + std::to_string(kMaxOracleLineBytes) +
                               " bytes.")
                << '\n';
        } else {
            out << AnswerOracleLine(line) << '\n';
        }
        // A program that waits for each answer before sending its next query would hang if the
        // answer stayed in the buffer.
        out.flush();
    }
}

}  // namespace velmora::sim
