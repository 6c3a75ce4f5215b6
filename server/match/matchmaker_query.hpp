#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::server {

struct TicketProperties {
    std::map<std::string, std::string, std::less<>> Strings;
    std::map<std::string, double, std::less<>> Numbers;
};

// The matchmaker's query language: white-space separated terms
// `[+]properties.<key>:<value>[^<boost>]`, `*` for anything, backslash escapes,
// `>=N <=N >N <N` ranges on numeric properties. Required terms ("+") must hold;
// optional ones only add their boost to the score.
class MatchmakerQuery {
  public:
    enum class Comparison { Equals, AtLeast, AtMost, Above, Below };
    struct Term {
        bool Required = false;
        std::string Key;
        Comparison Compare = Comparison::Equals;
        std::string Text;              // for Equals
        std::optional<double> Number;  // the number for ranges; Text as a number for Equals
        double Boost = 1.0;
    };

    // Throws std::invalid_argument describing the first fault.
    static MatchmakerQuery Parse(std::string_view text);

    bool Accepts(const TicketProperties& other) const;
    double Score(const TicketProperties& other) const;
    const std::vector<Term>& Terms() const { return terms_; }

  private:
    static bool Holds(const Term& term, const TicketProperties& other);
    std::vector<Term> terms_;
};

}  // namespace velmora::server
