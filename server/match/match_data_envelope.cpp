/*
 * Reads and writes the match data envelopes without building a JSON tree. ReadMatchDataEnvelope
 * takes the outer object and hands the inner one to ReadBody, both moving a single Reader forward
 * through the text. Any doubt ends in nullopt, so the caller can fall back to the general parser
 * with the untouched text. MatchDataFrame goes the other way and appends the outgoing envelope to
 * one string.
 */
#include "server/match/match_data_envelope.hpp"

#include <charconv>

#include "protocol/record_keys.hpp"
#include "protocol/record_text.hpp"
#include "protocol/socket_messages.hpp"

namespace velmora::server {
namespace {

using networking::FieldKey;
using networking::MatchDataMessage;
namespace envelope = networking::envelope;

// Keys come from the record's own fields, so this reader and writer stay in step with
// MatchDataMessage.
constexpr std::string_view kMatchIdKey = FieldKey<&MatchDataMessage::matchId>;
constexpr std::string_view kOpCodeKey = FieldKey<&MatchDataMessage::opCode>;
constexpr std::string_view kDataKey = FieldKey<&MatchDataMessage::data>;

// A forward-only cursor over text it does not own, so the text must outlive it. After a failed
// read the position may lie in the middle of a token, and the whole attempt has to be given up.
class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    void SkipSpace() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                       text_[pos_] == '\n' || text_[pos_] == '\r')) {
            ++pos_;
        }
    }
    // Skips white space first and moves past the character only on a match, so a false result
    // leaves the next token in place to be tried as something else.
    bool Consume(char c) {
        SkipSpace();
        if (pos_ >= text_.size() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }
    bool Peek(char c) {
        SkipSpace();
        return pos_ < text_.size() && text_[pos_] == c;
    }
    bool AtEnd() {
        SkipSpace();
        return pos_ == text_.size();
    }

    // A string of printable ASCII with the single-character escapes.
    std::optional<std::string> String() {
        if (!Consume('"')) return std::nullopt;
        std::string out;
        // Plain characters are copied in runs, not one by one. For a\nb the run "a" is appended,
        // then the newline, and a new run starts at b.
        std::size_t runStart = pos_;
        while (pos_ < text_.size()) {
            const auto byte = static_cast<unsigned char>(text_[pos_]);
            if (byte == '"') {
                out.append(text_.data() + runStart, pos_ - runStart);
                ++pos_;
                return out;
            }
            // Raw control characters are not valid inside a JSON string, and bytes from 0x80 up
            // would need UTF-8 checking, which is left to the general parser.
            if (byte < 0x20 || byte >= 0x80) return std::nullopt;
            if (byte != '\\') {
                ++pos_;
                continue;
            }
            out.append(text_.data() + runStart, pos_ - runStart);
            // A backslash as the last character has nothing to escape.
            if (++pos_ >= text_.size()) return std::nullopt;
            const char escaped = Unescape(text_[pos_]);
            if (escaped == 0) return std::nullopt;
            out += escaped;
            runStart = ++pos_;
        }
        return std::nullopt;
    }

    // An integer as JSON writes it: no fraction, no exponent, no leading zeros.
    std::optional<std::int64_t> Integer() {
        SkipSpace();
        const std::size_t start = pos_;
        if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
        const std::size_t digits = pos_;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
        // Refuses a sign without digits and leading zeros: "-" and "007" fail, while "0" and "105"
        // pass.
        if (pos_ == digits || (text_[digits] == '0' && pos_ - digits > 1)) return std::nullopt;
        // Without this check 1.5 would be read as 1 and the rest would fail later as bad syntax;
        // here it is refused as a number.
        if (pos_ < text_.size() && (text_[pos_] == '.' || text_[pos_] == 'e' || text_[pos_] == 'E'))
            return std::nullopt;
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(text_.data() + start, text_.data() + pos_, value);
        // Also catches overflow: 9223372036854775808 is one too large for the type and gives
        // nullopt.
        if (error != std::errc() || end != text_.data() + pos_) return std::nullopt;
        return value;
    }

  private:
    static char Unescape(char c) {
        switch (c) {
            case '"':
                return '"';
            case '\\':
                return '\\';
            case '/':
                return '/';
            case 'b':
                return '\b';
            case 'f':
                return '\f';
            case 'n':
                return '\n';
            case 'r':
                return '\r';
            case 't':
                return '\t';
            default:
                return 0;
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

bool ReadBody(Reader& reader, MatchDataEnvelope& message) {
    if (!reader.Consume('{')) return false;
    bool haveId = false;
    bool haveOp = false;
    bool first = true;
    while (!reader.Consume('}')) {
        // A comma is required between members. After a trailing comma the loop sees the closing
        // brace where String expects a quote, or consumes it as the end.
        if (!first && !reader.Consume(',')) return false;
        first = false;
        const auto key = reader.String();
        if (!key || !reader.Consume(':')) return false;
        // The have flags make a repeated key fall through to the final else, which refuses the
        // message instead of choosing one of the two values.
        if (*key == kMatchIdKey && !haveId) {
            auto id = reader.String();
            if (!id) return false;
            message.MatchId = std::move(*id);
            haveId = true;
        } else if (*key == kOpCodeKey && !haveOp) {
            const auto op = reader.Integer();
            if (!op) return false;
            message.OpCode = *op;
            haveOp = true;
        } else if (*key == kDataKey && !message.Data) {
            message.Data = reader.String();
            if (!message.Data) return false;
        } else {
            return false;
        }
    }
    // The id and the op code are required; data may be absent and then stays nullopt.
    return haveId && haveOp;
}

}  // namespace

std::optional<MatchDataEnvelope> ReadMatchDataEnvelope(std::string_view text) {
    Reader reader(text);
    MatchDataEnvelope message;
    bool haveBody = false;
    if (!reader.Consume('{')) return std::nullopt;
    bool first = true;
    while (!reader.Consume('}')) {
        if (!first && !reader.Consume(',')) return std::nullopt;
        first = false;
        const auto key = reader.String();
        if (!key || !reader.Consume(':')) return std::nullopt;
        // A cid that is not a string, such as a number or null, fails the Peek and falls through
        // to the refusal below.
        if (*key == envelope::kCid && !message.Cid && reader.Peek('"')) {
            message.Cid = reader.String();
            if (!message.Cid) return std::nullopt;
        } else if (*key == envelope::kMatchDataSend && !haveBody) {
            if (!ReadBody(reader, message)) return std::nullopt;
            haveBody = true;
        } else {
            return std::nullopt;
        }
    }
    // Text after the closing brace is refused too, apart from white space.
    if (!haveBody || !reader.AtEnd()) return std::nullopt;
    return message;
}

// The key is written without escaping, so it must not contain quotes, backslashes or control
// characters.
void AppendKey(std::string& out, std::string_view key) {
    out += '"';
    out += key;
    out += "\":";
}

std::shared_ptr<const std::string> MatchDataFrame(std::string_view matchId,
                                                  networking::OpCode opCode,
                                                  std::string_view body) {
    using networking::AppendEscaped;
    std::string frame;
    // Reserves room for the fixed parts and for escapes up to a quarter of the body, to avoid
    // growing the string repeatedly. It is only an estimate; a longer frame still works.
    frame.reserve(64 + matchId.size() + body.size() + body.size() / 4);
    frame += '{';
    AppendKey(frame, envelope::kMatchData);
    frame += '{';
    AppendKey(frame, kMatchIdKey);
    frame += '"';
    AppendEscaped(frame, matchId);
    frame += "\",";
    AppendKey(frame, kOpCodeKey);
    frame += std::to_string(networking::ToWire(opCode));
    frame += ',';
    AppendKey(frame, kDataKey);
    frame += '"';
    // The body becomes a JSON string, so its own quotes need escaping: {"a":1} is written as
    // {\"a\":1}.
    AppendEscaped(frame, body);
    frame += "\"}}";
    return std::make_shared<const std::string>(std::move(frame));
}

}  // namespace velmora::server
