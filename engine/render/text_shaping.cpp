/*
 * Renders text that may mix directions and fonts into one surface. Text without right-to-left
 * characters goes straight to SDL_ttf. Other text is split into paragraphs and wrapped, and a line
 * is cut by VisualRuns into runs in screen order, then by font into pieces that are rendered
 * singly, joined on a shared baseline and stacked. Surfaces pass from step to step, and the step
 * that copies one also frees it. ResolveBidi uses the same levels and reordering to tell where
 * single code points land.
 */
#include "engine/render/text_shaping.hpp"

#include <SDL_ttf.h>
#include <fribidi.h>

#include <algorithm>

namespace velmora::engine {

namespace {

constexpr SDL_Color white{255, 255, 255, 255};

std::u32string Decode(const std::string& utf8) {
    // UTF-8 has no more code points than bytes, so this is room enough; the count returned then
    // trims it.
    std::u32string text(utf8.size(), U'\0');
    FriBidiStrIndex n = fribidi_charset_to_unicode(FRIBIDI_CHAR_SET_UTF8, utf8.data(),
                                                   static_cast<FriBidiStrIndex>(utf8.size()),
                                                   reinterpret_cast<FriBidiChar*>(text.data()));
    text.resize(static_cast<std::size_t>(std::max(0, n)));
    return text;
}

std::string Encode(const char32_t* text, std::size_t length) {
    // At most four bytes a code point, plus one for the terminating zero.
    std::string utf8(length * 4 + 1, '\0');
    FriBidiStrIndex n = fribidi_unicode_to_charset(
        FRIBIDI_CHAR_SET_UTF8, reinterpret_cast<const FriBidiChar*>(text),
        static_cast<FriBidiStrIndex>(length), utf8.data());
    utf8.resize(static_cast<std::size_t>(std::max(0, n)));
    return utf8;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // An empty text gives one empty line, and a closing newline adds one: "a\n" becomes "a" and
    // "".
    while (true) {
        std::size_t end = text.find('\n', start);
        lines.push_back(
            text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return lines;
        start = end + 1;
    }
}

bool IsArabicLetter(char32_t c) {
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) ||
           (c >= 0x08A0 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) ||
           (c >= 0xFE70 && c <= 0xFEFF);
}

// A stretch of one line in one font and one direction, shaped by one call.
struct Piece {
    std::string text;
    TTF_Font* font;
    bool rightToLeft;
};

TTF_Font* FontFor(const TextFonts& fonts, char32_t c, bool rightToLeft) {
    // Without an Arabic font everything stays in the primary one, whatever glyphs it lacks.
    if (!fonts.arabic) return fonts.primary;
    if (IsArabicLetter(c)) return fonts.arabic;
    // Joiners and signs of an Arabic sentence stay with its letters when the font has them.
    if (rightToLeft && TTF_GlyphIsProvided32(fonts.arabic, c)) return fonts.arabic;
    return fonts.primary;
}

// The line's pieces in visual order, left to right.
std::vector<Piece> LinePieces(const TextFonts& fonts, const std::string& line) {
    std::vector<Piece> pieces;
    for (const DirectionalRun& run : VisualRuns(line)) {
        std::u32string text = Decode(run.text);
        std::vector<Piece> stretches;
        std::size_t start = 0;
        // Runs one past the end, so that the last stretch is closed by the same code. Comparing
        // fonts, not letters, keeps neighbours that share a font in one piece, which joined
        // letters need for their shapes.
        for (std::size_t i = 1; i <= text.size(); ++i) {
            TTF_Font* font = FontFor(fonts, text[start], run.rightToLeft);
            if (i < text.size() && FontFor(fonts, text[i], run.rightToLeft) == font) continue;
            stretches.push_back({Encode(text.data() + start, i - start), font, run.rightToLeft});
            start = i;
        }
        // The stretches of a right-to-left run are in logical order: right to left on screen.
        if (run.rightToLeft) std::reverse(stretches.begin(), stretches.end());
        for (Piece& piece : stretches) pieces.push_back(std::move(piece));
    }
    return pieces;
}

// Direction and script are settings of the font object, which other text may share. Each use is
// therefore followed by ResetShaping, or later left-to-right text would be shaped by the wrong
// rules.
void SetShaping(const Piece& piece) {
    TTF_SetFontDirection(piece.font, piece.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(piece.font, piece.rightToLeft ? "Arab" : "Latn");
}

void ResetShaping(const Piece& piece) {
    TTF_SetFontDirection(piece.font, TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(piece.font, "Latn");
}

int PieceWidth(const Piece& piece) {
    SetShaping(piece);
    int w = 0;
    int h = 0;
    TTF_SizeUTF8(piece.font, piece.text.c_str(), &w, &h);
    ResetShaping(piece);
    return w;
}

// Measured piece by piece, just as RenderLine draws, so that wrapping and drawing agree on the
// width.
int LineWidth(const TextFonts& fonts, const std::string& line) {
    int width = 0;
    for (const Piece& piece : LinePieces(fonts, line)) width += PieceWidth(piece);
    return width;
}

// Greedy word wrapping at spaces; a single word wider than the line stays whole.
std::vector<std::string> Wrap(const TextFonts& fonts, const std::string& line, int wrapPixels) {
    if (wrapPixels <= 0 || LineWidth(fonts, line) <= wrapPixels) return {line};
    std::vector<std::string> lines;
    std::string current;
    std::size_t start = 0;
    // Equality is let through for a line ending in a space: its last word is empty, and the space
    // is kept.
    while (start <= line.size()) {
        std::size_t space = line.find(' ', start);
        std::string word =
            line.substr(start, space == std::string::npos ? std::string::npos : space - start);
        std::string candidate = current.empty() ? word : current + " " + word;
        // With 10 pixels a letter and a limit of 50, "aa bbb c" gives "aa", as "aa bbb" needs 60,
        // then "bbb c", which needs exactly 50. An empty current takes the word unmeasured, so an
        // overlong word gets a line and the loop moves on.
        if (!current.empty() && LineWidth(fonts, candidate) > wrapPixels) {
            lines.push_back(current);
            current = word;
        } else {
            current = candidate;
        }
        if (space == std::string::npos) break;
        start = space + 1;
    }
    // The line still being filled when the words run out.
    lines.push_back(current);
    return lines;
}

SDL_Surface* RenderPiece(const Piece& piece) {
    SetShaping(piece);
    SDL_Surface* surface = TTF_RenderUTF8_Blended(piece.font, piece.text.c_str(), white);
    ResetShaping(piece);
    return surface;
}

// A rendered piece with its extent above and below the baseline: the font's for the primary
// font, the ink's for the Arabic one, whose ascent and descent leave room for stacked marks
// that a line seldom has.
struct RenderedPiece {
    SDL_Surface* surface;
    int baseline;  // rows from the surface's top
    int above;
    int below;
};

struct RenderedLine {
    std::vector<RenderedPiece> pieces;
    int width = 0;
};

bool RowHasInk(const SDL_Surface* surface, int y) {
    // The pitch counts bytes, so the row is found through a byte pointer before it is read as
    // pixels. This needs 32-bit pixels, which SDL_ttf's blended rendering produces.
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                      y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
        if ((row[x] & surface->format->Amask) != 0) return true;
    }
    return false;
}

RenderedPiece Measure(SDL_Surface* surface, TTF_Font* font, const TextFonts& fonts) {
    const int baseline = TTF_FontAscent(font);
    // SDL_ttf gives the descent as a negative number, hence the sign.
    if (font == fonts.primary) return {surface, baseline, baseline, -TTF_FontDescent(font)};
    int top = 0;
    int bottom = surface->h - 1;
    SDL_LockSurface(surface);
    while (top < baseline && !RowHasInk(surface, top)) ++top;
    while (bottom > baseline && !RowHasInk(surface, bottom)) --bottom;
    SDL_UnlockSurface(surface);
    // With the baseline at row 30 and ink in rows 12 to 37, the piece reaches 18 above and 8
    // below. The scans stop at the baseline, so a piece without ink counts as 0 above and 1 below.
    return {surface, baseline, baseline - top, bottom + 1 - baseline};
}

RenderedLine RenderLine(const TextFonts& fonts, const std::string& line) {
    RenderedLine rendered;
    for (const Piece& piece : LinePieces(fonts, line)) {
        // A piece that cannot be rendered is left out and takes no width. The surfaces now belong
        // to the returned line, which does not free them itself: ComposeLine or RenderTextLines
        // has to.
        if (SDL_Surface* surface = RenderPiece(piece)) {
            rendered.pieces.push_back(Measure(surface, piece.font, fonts));
            rendered.width += surface->w;
        }
    }
    return rendered;
}

// The extent every line shares: the primary font's, grown to the ink of any Arabic piece.
struct LineMetrics {
    int above;
    int height;
};

LineMetrics MetricsOf(const TextFonts& fonts, const std::vector<RenderedLine>& lines) {
    int above = TTF_FontAscent(fonts.primary);
    int below = -TTF_FontDescent(fonts.primary);
    for (const RenderedLine& line : lines) {
        for (const RenderedPiece& piece : line.pieces) {
            above = std::max(above, piece.above);
            below = std::max(below, piece.below);
        }
    }
    return {above, std::max(TTF_FontLineSkip(fonts.primary), above + below)};
}

// One line from its pieces, placed left to right on one baseline.
SDL_Surface* ComposeLine(const RenderedLine& line, LineMetrics metrics) {
    // At least one pixel wide, so an empty line still gets a surface.
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, line.width), metrics.height,
                                                      32, SDL_PIXELFORMAT_ARGB8888);
    int x = 0;
    for (const RenderedPiece& piece : line.pieces) {
        if (out) {
            // The pixels are copied with their alpha. Blending onto the transparent surface would
            // darken the soft edges.
            SDL_SetSurfaceBlendMode(piece.surface, SDL_BLENDMODE_NONE);
            // Lines up the baselines. The top can be negative: with 19 rows above and a piece
            // whose baseline is at 30 it is -11, and the rows cut off hold no ink, as Measure
            // counted the ink into the shared extent.
            SDL_Rect at{x, metrics.above - piece.baseline, piece.surface->w, piece.surface->h};
            SDL_BlitSurface(piece.surface, nullptr, out, &at);
        }
        x += piece.surface->w;
        // Freed even when the output could not be made, so the line's surfaces are spent after
        // this call.
        SDL_FreeSurface(piece.surface);
    }
    return out;
}

SDL_Surface* StackLines(const std::vector<SDL_Surface*>& lines, int lineSkip, LineAlign align) {
    int width = 1;
    for (SDL_Surface* line : lines) width = std::max(width, line ? line->w : 0);
    int height = std::max(1, lineSkip * static_cast<int>(lines.size()));
    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SDL_Surface* line = lines[i];
        // A line that failed leaves its row blank; those below keep their places.
        if (!line) continue;
        if (out) {
            int x = align == LineAlign::Left     ? 0
                    : align == LineAlign::Center ? (width - line->w) / 2
                                                 : width - line->w;
            SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_NONE);
            SDL_Rect at{x, static_cast<int>(i) * lineSkip, line->w, line->h};
            SDL_BlitSurface(line, nullptr, out, &at);
        }
        // Takes over the line surfaces as ComposeLine does the pieces, with or without an output.
        SDL_FreeSurface(line);
    }
    return out;
}

}  // namespace

// Wider than IsArabicLetter: it also takes in Hebrew, which needs reordering but not the Arabic
// font.
bool HasRightToLeft(const std::string& utf8) {
    for (char32_t c : Decode(utf8)) {
        if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
            (c >= 0xFE70 && c <= 0xFEFF))
            return true;
    }
    return false;
}

namespace {

// The embedding level of every code point; empty when FriBiDi fails. The base direction
// follows the first strong letter.
std::vector<FriBidiLevel> Levels(const std::u32string& text) {
    auto length = static_cast<FriBidiStrIndex>(text.size());
    const auto* chars = reinterpret_cast<const FriBidiChar*>(text.data());
    std::vector<FriBidiCharType> types(text.size());
    std::vector<FriBidiBracketType> brackets(text.size());
    std::vector<FriBidiLevel> levels(text.size());
    // Order matters: the bracket types are worked out from the character types, and the levels
    // from both.
    fribidi_get_bidi_types(chars, length, types.data());
    fribidi_get_bracket_types(chars, length, types.data(), brackets.data());
    FriBidiParType base = FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &base,
                                            levels.data()) == 0) {
        return {};
    }
    return levels;
}

// Reverses every stretch of items at or above each level, from the highest level down to
// the lowest odd one: logical order becomes visual order.
template <class Item>
void ReorderByLevel(std::vector<Item>& items, FriBidiLevel (*levelOf)(const Item&)) {
    FriBidiLevel highest = 0;
    // Stays at 255 when no level is odd. The loop below then does not run, and plain left-to-right
    // text keeps its order.
    FriBidiLevel lowestOdd = 255;
    for (const Item& item : items) {
        highest = std::max(highest, levelOf(item));
        if (levelOf(item) % 2 == 1) lowestOdd = std::min(lowestOdd, levelOf(item));
    }
    // For a b C D 1 2 with levels 0 0 1 1 2 2, level 2 turns the digits round to 2 1, and level 1
    // reverses C D 2 1 as a whole. The result is a b 1 2 D C: the letters run leftwards and the
    // number still reads forwards.
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (std::size_t i = 0; i < items.size();) {
            if (levelOf(items[i]) < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < items.size() && levelOf(items[j]) >= level) ++j;
            std::reverse(items.begin() + static_cast<std::ptrdiff_t>(i),
                         items.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
}

}  // namespace

BidiPlaces ResolveBidi(const std::string& line) {
    std::u32string text = Decode(line);
    std::vector<FriBidiLevel> levels = Levels(text);
    // When the levels cannot be found, the line is treated as left to right throughout.
    if (levels.empty()) levels.assign(text.size(), 0);
    struct Item {
        std::size_t logical;
        FriBidiLevel level;
    };
    std::vector<Item> items;
    for (std::size_t i = 0; i < text.size(); ++i) items.push_back({i, levels[i]});
    // The type is spelled out because a lambda converts to the function pointer only once the
    // parameter's type is known.
    ReorderByLevel<Item>(items, [](const Item& item) { return item.level; });
    // Both lists are indexed by code point in logical order, not by byte. Levels 0 0 1 1 2 2 give
    // the visual places 0 1 5 4 2 3.
    BidiPlaces places{std::vector<bool>(text.size()), std::vector<std::size_t>(text.size())};
    for (std::size_t i = 0; i < items.size(); ++i) {
        places.rightToLeft[items[i].logical] = items[i].level % 2 == 1;
        places.visual[items[i].logical] = i;
    }
    return places;
}

std::vector<DirectionalRun> VisualRuns(const std::string& line) {
    std::u32string text = Decode(line);
    if (text.empty()) return {};
    std::vector<FriBidiLevel> levels = Levels(text);
    if (levels.empty()) return {{line, false}};

    struct Run {
        std::size_t start, length;
        FriBidiLevel level;
    };
    std::vector<Run> runs;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Neighbours of equal level form one run, so a run has one direction and can be reordered
        // as a unit.
        if (runs.empty() || runs.back().level != levels[i]) {
            runs.push_back({i, 1, levels[i]});
        } else {
            ++runs.back().length;
        }
    }
    ReorderByLevel<Run>(runs, [](const Run& run) { return run.level; });
    std::vector<DirectionalRun> visual;
    for (const Run& run : runs) {
        // Runs are in screen order, but the text inside one stays in logical order: the shaper
        // lays it out by direction, and reversing it here would turn it round twice.
        visual.push_back({Encode(text.data() + run.start, run.length), run.level % 2 == 1});
    }
    return visual;
}

SDL_Surface* RenderTextLines(const TextFonts& fonts, const std::string& text, int wrapPixels,
                             LineAlign align) {
    TTF_Font* font = fonts.primary;
    if (!HasRightToLeft(text)) {
        // The alignment is kept by the shared font, so it is set on every call, not just when it
        // differs from the default.
        TTF_SetFontWrappedAlign(font, align == LineAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                      : align == LineAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                                   : TTF_WRAPPED_ALIGN_RIGHT);
        // SDL_ttf takes a width of zero to mean breaking at newlines only, in line with the test
        // on wrapPixels below.
        return TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white,
                                              static_cast<Uint32>(wrapPixels));
    }
    std::vector<RenderedLine> rendered;
    for (const std::string& paragraph : SplitLines(text)) {
        // A paragraph that fits is kept as rendered: it is shaped once, not measured first.
        RenderedLine whole = RenderLine(fonts, paragraph);
        if (wrapPixels <= 0 || whole.width <= wrapPixels) {
            rendered.push_back(std::move(whole));
            continue;
        }
        // Too wide: these surfaces are given up, and the paragraph is measured, broken and
        // rendered again line by line, since its pieces can change with the breaks.
        for (const RenderedPiece& piece : whole.pieces) SDL_FreeSurface(piece.surface);
        for (const std::string& line : Wrap(fonts, paragraph, wrapPixels))
            rendered.push_back(RenderLine(fonts, line));
    }
    // Has to wait until the last line is rendered, because one tall piece anywhere raises the
    // height of them all.
    const LineMetrics metrics = MetricsOf(fonts, rendered);
    std::vector<SDL_Surface*> lines;
    for (const RenderedLine& line : rendered) lines.push_back(ComposeLine(line, metrics));
    // The caller gets a surface of its own to free, or null when none could be made.
    return StackLines(lines, metrics.height, align);
}

}  // namespace velmora::engine
