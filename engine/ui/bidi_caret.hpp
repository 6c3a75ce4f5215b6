#pragma once

#include <cstddef>
#include <string>

namespace velmora::engine {

// A caret in one line of text: a byte offset at a code point boundary and the letter it
// stands by on the screen, the one before it (trailing) or the one after it (leading). The
// two differ only where the directions meet: in "ab سل" the offset after the space stands
// left of the Arabic word when trailing and right of it when leading.
struct CaretPosition {
    std::size_t offset = 0;
    bool leading = false;
    bool operator==(const CaretPosition&) const = default;
};

// The line with a bar at the caret. In a line with right-to-left letters a direction mark
// beside the bar ties it to the letter it stands by, so that the bidi ordering shows it
// there.
std::string ShowCaret(const std::string& text, CaretPosition caret);

// The caret one place to the left (`step` -1) or to the right (+1) on the screen, among
// every position a caret can take; unchanged at the end of the line.
CaretPosition MoveCaretOnScreen(const std::string& text, CaretPosition caret, int step);

}  // namespace velmora::engine
