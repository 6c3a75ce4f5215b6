#pragma once

#include <memory>
#include <string_view>

namespace velmora::engine {

// The plural rule of a gettext catalogue: the C expression of its "Plural-Forms" header
// ("nplurals=6; plural=(n==0 ? 0 : n==1 ? 1 : ...);"), read once and evaluated for a count.
// It knows n, integers, parentheses, ! * / % + - < <= > >= == != && || and ?:.
class PluralRule {
  public:
    // One form for every count (a catalogue without the header).
    PluralRule();
    // Throws std::invalid_argument naming what is wrong with the header's text.
    static PluralRule Parse(std::string_view header);
    ~PluralRule();
    PluralRule(PluralRule&&) noexcept;
    PluralRule& operator=(PluralRule&&) noexcept;
    PluralRule(const PluralRule&);
    PluralRule& operator=(const PluralRule&);

    int FormCount() const { return forms_; }
    // The index of the form for `n`, kept within 0 … FormCount() - 1.
    int FormFor(long long n) const;

    struct Node;

  private:
    int forms_ = 1;
    std::shared_ptr<const Node> expression_;
};

}  // namespace velmora::engine
