/*
 * Turns a "Plural-Forms" header into an expression tree and evaluates it for a count.
 * PluralRule::Parse takes out the two fields, checks the number of forms and lets ExpressionReader
 * build the tree by recursive descent; FormFor then walks it with Evaluate and limits the result
 * to a valid index. Syntax errors are thrown during parsing, so evaluation needs no error path.
 * Copies of a rule share one tree, which works because nodes are constant once built.
 */
#include "engine/localization/plural_rule.hpp"

#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::engine {

// The kind fixes the number of operands, and Evaluate indexes them unchecked: Not has one, Binary
// two, Choice three (condition, yes, no), Number and Variable none. `value` matters only for
// Number and `op` only for Binary.
struct PluralRule::Node {
    enum class Kind { Number, Variable, Not, Binary, Choice } kind = Kind::Number;
    long long value = 0;
    std::string op;
    std::vector<std::shared_ptr<const Node>> operands;
};

namespace {

using NodePtr = std::shared_ptr<const PluralRule::Node>;
using Kind = PluralRule::Node::Kind;

// Binary operators by binding strength, weakest first, as in C.
const std::vector<std::vector<std::string>> kLevels = {
    {"||"}, {"&&"}, {"==", "!="}, {"<=", ">=", "<", ">"}, {"+", "-"}, {"*", "/", "%"},
};

// Reads from left to right without backing up: Take moves past a token only when it matches, so
// the levels can try their operators in turn. It holds a view, so the header text must outlive the
// reader.
class ExpressionReader {
  public:
    explicit ExpressionReader(std::string_view text) : text_(text) {}

    NodePtr ReadWhole() {
        NodePtr node = ReadChoice();
        SkipSpace();
        // Without this check, "n 1" would be accepted as "n" and the rest silently dropped.
        if (pos_ != text_.size()) Fail("unexpected text");
        return node;
    }

  private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::invalid_argument("plural expression: " + what + " at \"" +
                                    std::string(text_.substr(pos_)) + "\"");
    }
    void SkipSpace() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) {
            ++pos_;
        }
    }
    bool Take(std::string_view token) {
        SkipSpace();
        if (text_.substr(pos_, token.size()) != token) return false;
        // "<" must not take the first half of "<=", nor "!" of "!=".
        if ((token == "<" || token == ">" || token == "!") && pos_ + 1 < text_.size() &&
            text_[pos_ + 1] == '=') {
            return false;
        }
        pos_ += token.size();
        return true;
    }
    NodePtr ReadChoice() {
        NodePtr condition = ReadBinary(0);
        if (!Take("?")) return condition;
        // Both branches are read as whole choices, so chains nest to the right: "n==0 ? 0 : n==1 ?
        // 1 : 2" means n==0 ? 0 : (n==1 ? 1 : 2).
        NodePtr yes = ReadChoice();
        if (!Take(":")) Fail("missing ':'");
        NodePtr no = ReadChoice();
        return std::make_shared<PluralRule::Node>(
            PluralRule::Node{Kind::Choice, 0, "", {condition, yes, no}});
    }
    // Reads operands from the next, tighter level, which gives precedence. In "1+n*2" the level of
    // "+" reads 1, then asks the level of "*" for its right side and gets n*2 as one node.
    NodePtr ReadBinary(std::size_t level) {
        if (level == kLevels.size()) return ReadUnary();
        NodePtr left = ReadBinary(level + 1);
        for (;;) {
            const std::string* matched = nullptr;
            for (const std::string& op : kLevels[level]) {
                if (Take(op)) {
                    matched = &op;
                    break;
                }
            }
            if (!matched) return left;
            NodePtr right = ReadBinary(level + 1);
            // The result so far becomes the left operand, so equal operators group to the left:
            // 10-3-2 is (10-3)-2 = 5.
            left = std::make_shared<PluralRule::Node>(
                PluralRule::Node{Kind::Binary, 0, *matched, {left, right}});
        }
    }
    NodePtr ReadUnary() {
        if (Take("!")) {
            // Takes a unary operand only, so "!n==0" means (!n)==0, as in C.
            return std::make_shared<PluralRule::Node>(
                PluralRule::Node{Kind::Not, 0, "", {ReadUnary()}});
        }
        if (Take("(")) {
            NodePtr inner = ReadChoice();
            if (!Take(")")) Fail("missing ')'");
            return inner;
        }
        SkipSpace();
        if (pos_ < text_.size() && text_[pos_] == 'n') {
            ++pos_;
            return std::make_shared<PluralRule::Node>(PluralRule::Node{Kind::Variable, 0, "", {}});
        }
        if (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            long long value = 0;
            while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
                value = value * 10 + (text_[pos_++] - '0');
            }
            return std::make_shared<PluralRule::Node>(
                PluralRule::Node{Kind::Number, value, "", {}});
        }
        Fail("expected a number, n or '('");
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// Comparisons and logic give 0 or 1 as in C, so a bare "n != 1" is already a form index: 0 for
// one, 1 for other counts.
long long Evaluate(const PluralRule::Node& node, long long n) {
    switch (node.kind) {
        case Kind::Number:
            return node.value;
        case Kind::Variable:
            return n;
        case Kind::Not:
            return Evaluate(*node.operands[0], n) == 0 ? 1 : 0;
        case Kind::Choice:
            return Evaluate(*node.operands[0], n) != 0 ? Evaluate(*node.operands[1], n)
                                                       : Evaluate(*node.operands[2], n);
        case Kind::Binary:
            break;
    }
    const std::string& op = node.op;
    const long long a = Evaluate(*node.operands[0], n);
    // "||" and "&&" return before `b` is computed, so their right side is evaluated only when it
    // decides the result.
    if (op == "||") return a != 0 || Evaluate(*node.operands[1], n) != 0;
    if (op == "&&") return a != 0 && Evaluate(*node.operands[1], n) != 0;
    const long long b = Evaluate(*node.operands[1], n);
    if (op == "==") return a == b;
    if (op == "!=") return a != b;
    if (op == "<") return a < b;
    if (op == "<=") return a <= b;
    if (op == ">") return a > b;
    if (op == ">=") return a >= b;
    if (op == "+") return a + b;
    if (op == "-") return a - b;
    if (op == "*") return a * b;
    // A division by zero picks the first form rather than stopping the game.
    if (op == "/") return b == 0 ? 0 : a / b;
    return b == 0 ? 0 : a % b;
}

// Returns the text after the first `name` up to the next ';' or the end. The '=' belongs to the
// name: "plural=" cannot match inside "nplurals=", where an 's' stands before the '='.
std::string_view FieldValue(std::string_view header, std::string_view name) {
    const std::size_t at = header.find(name);
    if (at == std::string_view::npos) {
        throw std::invalid_argument("plural forms: missing \"" + std::string(name) + "\"");
    }
    std::string_view rest = header.substr(at + name.size());
    return rest.substr(0, rest.find(';'));
}

}  // namespace

PluralRule::PluralRule() = default;
PluralRule::~PluralRule() = default;
// A moved-from rule loses its tree but keeps forms_, and FormFor then returns 0.
PluralRule::PluralRule(PluralRule&&) noexcept = default;
PluralRule& PluralRule::operator=(PluralRule&&) noexcept = default;
PluralRule::PluralRule(const PluralRule&) = default;
PluralRule& PluralRule::operator=(const PluralRule&) = default;

PluralRule PluralRule::Parse(std::string_view header) {
    PluralRule rule;
    const std::string count(FieldValue(header, "nplurals="));
    std::size_t used = 0;
    int forms = 0;
    try {
        forms = std::stoi(count, &used);
    } catch (const std::exception&) {
        // Text without a number and a number too large for int both end in the one error below.
        used = 0;
    }
    if (used == 0 || forms < 1 || forms > 6) {
        throw std::invalid_argument("plural forms: nplurals must be 1 to 6, not \"" + count + "\"");
    }
    rule.forms_ = forms;
    rule.expression_ = ExpressionReader(FieldValue(header, "plural=")).ReadWhole();
    return rule;
}

int PluralRule::FormFor(long long n) const {
    if (!expression_) return 0;
    // A negative count takes the form of its magnitude, so -1 reads like 1.
    const long long form = Evaluate(*expression_, n < 0 ? -n : n);
    // The expression is not compared with nplurals when parsed, so the index is limited here: with
    // two forms, a result of 5 gives form 1. A negative result also gives the last form.
    return form < 0 || form >= forms_ ? forms_ - 1 : static_cast<int>(form);
}

}  // namespace velmora::engine
