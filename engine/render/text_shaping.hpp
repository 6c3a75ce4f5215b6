#pragma once

#include <string>
#include <vector>

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace velmora::engine {

enum class LineAlign { Left, Center, Right };

// A stretch of one line in a single direction, in logical order.
struct DirectionalRun {
    std::string text;
    bool rightToLeft = false;
};

// True when the text holds a right-to-left letter (Hebrew, Arabic and their forms).
bool HasRightToLeft(const std::string& utf8);

// The bidi resolution of one line (no "\n"): for each code point in logical order, whether
// it runs right to left, and its place on the screen counted from the left.
struct BidiPlaces {
    std::vector<bool> rightToLeft;
    std::vector<std::size_t> visual;
};
BidiPlaces ResolveBidi(const std::string& line);

// Splits one line (no "\n") into runs of one direction with FriBiDi and orders them
// visually, left to right on the screen; the base direction follows the first strong letter.
std::vector<DirectionalRun> VisualRuns(const std::string& line);

// The fonts of one text: `primary` draws it; `arabic` (may be null) draws the Arabic
// letters, and what it has of the signs inside right-to-left runs, so that an Arabic
// sentence is shaped in one font that joins and ligates it.
struct TextFonts {
    TTF_Font* primary = nullptr;
    TTF_Font* arabic = nullptr;
};

// Renders UTF-8 text in white (tinted when drawn), breaking lines at "\n" and, when
// `wrapPixels` is above 0, at that width, each line aligned within the widest. Text with
// right-to-left letters is split into directional runs, and those into stretches of one
// font, each shaped in its direction and placed in visual order on a common baseline.
// Null for text that renders to nothing.
SDL_Surface* RenderTextLines(const TextFonts& fonts, const std::string& text, int wrapPixels,
                             LineAlign align);

}  // namespace velmora::engine
