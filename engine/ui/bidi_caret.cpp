/*
 * Draws a text caret as a bar inside the string and moves it by screen position in text that mixes
 * writing directions. Text without right-to-left letters takes a short path that steps through the
 * bytes in order. Otherwise offsets become code point indices, Show inserts the bar with a
 * direction mark, and PlaceOnScreen resolves that string again to see where the bar lands. Moving
 * tries every caret position this way and keeps the nearest one on the requested side.
 */
#include "engine/ui/bidi_caret.hpp"

#include <cstdlib>
#include <limits>
#include <vector>

#include "base/utf8_steps.hpp"
#include "engine/render/text_shaping.hpp"

namespace velmora::engine {

namespace {

constexpr const char* kBar = "|";
constexpr const char* kLeftToRightMark = "\u200E";
constexpr const char* kRightToLeftMark = "\u200F";

// The byte offset where each code point starts, and the end.
std::vector<std::size_t> Boundaries(const std::string& text) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsContinuationByte(text[i])) at.push_back(i);
    }
    at.push_back(text.size());
    return at;
}

// An offset inside a code point rounds up to the next boundary, and one past the end gives the
// last index: with boundaries 0, 2, 4, offset 3 gives 2.
std::size_t IndexOf(const std::vector<std::size_t>& boundaries, std::size_t offset) {
    std::size_t index = 0;
    while (index + 1 < boundaries.size() && boundaries[index] < offset) ++index;
    return index;
}

struct Shown {
    std::string text;
    std::size_t bar;  // code point indices in the shown text
    std::size_t mark;
};

// The caret stands by the letter after it at the start, by the one before it at the end.
Shown Show(const std::string& text, const std::vector<std::size_t>& boundaries,
           const BidiPlaces& bidi, std::size_t index, bool leading) {
    const std::size_t count = boundaries.size() - 1;
    // At index 0 there is no letter before, and at the end none after, so these tests also keep
    // the lookup below in range.
    const bool byNext = index == 0 || (leading && index < count);
    const bool rightToLeft = bidi.rightToLeft[byNext ? index : index - 1];
    const std::string mark = rightToLeft ? kRightToLeftMark : kLeftToRightMark;
    const std::size_t at = boundaries[index];
    // The bar has no direction of its own; between its letter and a mark of the same direction it
    // takes theirs.
    std::string shown = text.substr(0, at) + (byNext ? mark + kBar : kBar + mark) + text.substr(at);
    return byNext ? Shown{std::move(shown), index + 1, index}
                  : Shown{std::move(shown), index, index + 1};
}

// How many of the text's own code points lie left of the bar on the screen.
std::size_t PlaceOnScreen(const Shown& shown) {
    const BidiPlaces bidi = ResolveBidi(shown.text);
    std::size_t left = 0;
    for (std::size_t i = 0; i < bidi.visual.size(); ++i) {
        // Bar and mark are left out so that counts from differently marked strings compare.
        if (i != shown.bar && i != shown.mark && bidi.visual[i] < bidi.visual[shown.bar]) ++left;
    }
    return left;
}

}  // namespace

std::string ShowCaret(const std::string& text, CaretPosition caret) {
    if (!HasRightToLeft(text))
        return text.substr(0, caret.offset) + kBar + text.substr(caret.offset);
    const std::vector<std::size_t> boundaries = Boundaries(text);
    return Show(text, boundaries, ResolveBidi(text), IndexOf(boundaries, caret.offset),
                caret.leading)
        .text;
}

CaretPosition MoveCaretOnScreen(const std::string& text, CaretPosition caret, int step) {
    if (!HasRightToLeft(text)) {
        return {step < 0 ? StepBack(text, caret.offset) : StepForward(text, caret.offset), false};
    }
    const std::vector<std::size_t> boundaries = Boundaries(text);
    const BidiPlaces bidi = ResolveBidi(text);
    const std::size_t current = IndexOf(boundaries, caret.offset);
    const long from =
        static_cast<long>(PlaceOnScreen(Show(text, boundaries, bidi, current, caret.leading)));
    // The nearest place on that side; among positions shown there, the nearest in the text.
    CaretPosition best = caret;
    long bestDistance = std::numeric_limits<long>::max();
    long bestGap = std::numeric_limits<long>::max();
    for (std::size_t index = 0; index < boundaries.size(); ++index) {
        // One offset can show in two places where directions meet, so both sides are tried.
        for (bool leading : {false, true}) {
            const long place =
                static_cast<long>(PlaceOnScreen(Show(text, boundaries, bidi, index, leading)));
            // Only the sign of step matters: from place 4 with step -1, place 3 gives distance 1
            // and place 5 gives -1, which is skipped.
            const long distance = (place - from) * step;
            const long gap = std::labs(static_cast<long>(index) - static_cast<long>(current));
            if (distance <= 0 || distance > bestDistance ||
                (distance == bestDistance && gap >= bestGap))
                continue;
            best = {boundaries[index], leading};
            bestDistance = distance;
            bestGap = gap;
        }
    }
    // Still the given caret when nothing lies on that side.
    return best;
}

}  // namespace velmora::engine
