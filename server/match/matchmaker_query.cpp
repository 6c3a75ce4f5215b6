/*
 * Parses a matchmaking query and tests it against another ticket's properties. Text is first split
 * into raw terms with their escapes resolved, then each term is checked and given its comparison,
 * and malformed input throws std::invalid_argument. Afterwards the terms play two separate parts:
 * those marked with + decide whether a ticket is accepted, and the others only add their boost to
 * its score.
 */
#include "server/match/matchmaker_query.hpp"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace velmora::server {
namespace {

constexpr std::string_view kPrefix = "properties.";

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// One raw term split at its unescaped ':' and '^', escapes removed.
struct RawTerm {
    std::string Key;
    std::string Value;
    bool ValueStartsEscaped = false;
    bool HasColon = false;
    std::optional<std::string> Boost;
};

std::optional<double> ParseNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a finite number: "12x" is refused because characters remain, and
    // "inf" or "nan" because from_chars would otherwise let them through.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::vector<RawTerm> Split(std::string_view text) {
    std::vector<RawTerm> terms;
    std::size_t i = 0;
    while (i < text.size()) {
        if (IsSpace(text[i])) {
            ++i;
            continue;
        }
        RawTerm term;
        std::string* target = &term.Key;
        bool valueStarted = false;
        for (; i < text.size() && !IsSpace(text[i]); ++i) {
            char c = text[i];
            bool escaped = false;
            if (c == '\\') {
                // Steps over the backslash, so the escaped character skips the loop's whitespace
                // test and the separator tests below. That is how a space, ':' or '^' gets into a
                // value.
                if (++i == text.size()) throw std::invalid_argument("query ends in a backslash");
                c = text[i];
                escaped = true;
            }
            // Only the first colon separates; a later one is ordinary text of the value or boost.
            if (!escaped && c == ':' && !term.HasColon) {
                term.HasColon = true;
                target = &term.Value;
                continue;
            }
            // A '^' before the colon belongs to the key. A second one after it lands in the boost
            // text, which then fails to parse as a number.
            if (!escaped && c == '^' && term.HasColon && !term.Boost) {
                term.Boost.emplace();
                target = &*term.Boost;
                continue;
            }
            if (target == &term.Value && !valueStarted) {
                // Once the escapes are gone, \>5 and >5 look alike; this flag lets Parse read the
                // first as literal text and the second as a range.
                term.ValueStartsEscaped = escaped;
                valueStarted = true;
            }
            target->push_back(c);
        }
        terms.push_back(std::move(term));
    }
    return terms;
}

}  // namespace

MatchmakerQuery MatchmakerQuery::Parse(std::string_view text) {
    MatchmakerQuery query;
    for (RawTerm& raw : Split(text)) {
        // A lone * sets no condition, so it adds no term. An empty query has the same effect.
        if (raw.Key == "*" && !raw.HasColon) continue;
        Term term;
        std::string_view key = raw.Key;
        if (!key.empty() && key.front() == '+') {
            term.Required = true;
            key.remove_prefix(1);
        }
        if (!raw.HasColon || key.rfind(kPrefix, 0) != 0 || key.size() == kPrefix.size()) {
            throw std::invalid_argument("a term must read properties.<key>:<value>");
        }
        term.Key = std::string(key.substr(kPrefix.size()));
        if (raw.Boost) {
            // A '^' with nothing after it leaves an empty boost, which is refused here rather than
            // taken as absent.
            const auto boost = ParseNumber(*raw.Boost);
            if (!boost || *boost < 0) throw std::invalid_argument("a boost must be a number >= 0");
            term.Boost = *boost;
        }
        std::string_view value = raw.Value;
        // The two-character signs must come first: tested against ">" first, ">=5" would leave
        // "=5", which is not a number.
        static constexpr std::pair<std::string_view, Comparison> kRanges[] = {
            {">=", Comparison::AtLeast},
            {"<=", Comparison::AtMost},
            {">", Comparison::Above},
            {"<", Comparison::Below}};
        if (!raw.ValueStartsEscaped) {
            for (const auto& [prefix, comparison] : kRanges) {
                if (value.rfind(prefix, 0) != 0) continue;
                term.Compare = comparison;
                term.Number = ParseNumber(value.substr(prefix.size()));
                if (!term.Number) throw std::invalid_argument("a range needs a number");
                break;
            }
        }
        if (term.Compare == Comparison::Equals) {
            if (value.empty()) throw std::invalid_argument("a term needs a value");
            term.Text = std::string(value);
            // Text that reads as a number keeps both forms, so "5.0" equals a numeric property of
            // 5, though not a string property "5".
            term.Number = ParseNumber(value);
        }
        query.terms_.push_back(std::move(term));
    }
    return query;
}

bool MatchmakerQuery::Holds(const Term& term, const TicketProperties& other) {
    if (term.Compare == Comparison::Equals) {
        // A string property under the key settles the matter, even if a number exists under the
        // same key.
        if (const auto found = other.Strings.find(term.Key); found != other.Strings.end()) {
            return found->second == term.Text;
        }
        const auto number = other.Numbers.find(term.Key);
        return term.Number && number != other.Numbers.end() && number->second == *term.Number;
    }
    const auto number = other.Numbers.find(term.Key);
    // A range looks at numeric properties only, and a missing one does not hold. The term's own
    // number is present, as Parse refuses a range without it.
    if (number == other.Numbers.end()) return false;
    const double value = number->second;
    switch (term.Compare) {
        case Comparison::AtLeast:
            return value >= *term.Number;
        case Comparison::AtMost:
            return value <= *term.Number;
        case Comparison::Above:
            return value > *term.Number;
        case Comparison::Below:
            return value < *term.Number;
        case Comparison::Equals:
            break;
    }
    return false;
}

// An optional term that fails does not exclude a ticket, so a query without required terms accepts
// everyone.
bool MatchmakerQuery::Accepts(const TicketProperties& other) const {
    for (const Term& term : terms_) {
        if (term.Required && !Holds(term, other)) return false;
    }
    return true;
}

// Required terms add nothing, even with a boost: they hold for every accepted ticket and could not
// rank one above another.
double MatchmakerQuery::Score(const TicketProperties& other) const {
    double score = 0;
    for (const Term& term : terms_) {
        if (!term.Required && Holds(term, other)) score += term.Boost;
    }
    return score;
}

}  // namespace velmora::server
