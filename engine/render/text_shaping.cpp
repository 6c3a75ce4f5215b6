#include "engine/render/text_shaping.hpp"

#include <SDL_ttf.h>
#include <fribidi.h>

#include <algorithm>

namespace velmora::engine {

namespace {

constexpr SDL_Color white{255, 255, 255, 255};

std::u32string Decode(const std::string& utf8) {
    std::u32string text(utf8.size(), U'\0');
    FriBidiStrIndex n = fribidi_charset_to_unicode(FRIBIDI_CHAR_SET_UTF8, utf8.data(),
                                                   static_cast<FriBidiStrIndex>(utf8.size()),
                                                   reinterpret_cast<FriBidiChar*>(text.data()));
    text.resize(static_cast<std::size_t>(std::max(0, n)));
    return text;
}

std::string Encode(const char32_t* text, std::size_t length) {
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
    while (true) {
        std::size_t end = text.find('\n', start);
        lines.push_back(
            text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return lines;
        start = end + 1;
    }
}

int Width(TTF_Font* font, const std::string& text) {
    int w = 0;
    int h = 0;
    TTF_SizeUTF8(font, text.c_str(), &w, &h);
    return w;
}

// Greedy word wrapping at spaces; a single word wider than the line stays whole.
std::vector<std::string> Wrap(TTF_Font* font, const std::string& line, int wrapPixels) {
    if (wrapPixels <= 0 || Width(font, line) <= wrapPixels) return {line};
    std::vector<std::string> lines;
    std::string current;
    std::size_t start = 0;
    while (start <= line.size()) {
        std::size_t space = line.find(' ', start);
        std::string word =
            line.substr(start, space == std::string::npos ? std::string::npos : space - start);
        std::string candidate = current.empty() ? word : current + " " + word;
        if (!current.empty() && Width(font, candidate) > wrapPixels) {
            lines.push_back(current);
            current = word;
        } else {
            current = candidate;
        }
        if (space == std::string::npos) break;
        start = space + 1;
    }
    lines.push_back(current);
    return lines;
}

SDL_Surface* RenderRun(TTF_Font* font, const DirectionalRun& run) {
    TTF_SetFontDirection(font, run.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(font, run.rightToLeft ? "Arab" : "Latn");
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, run.text.c_str(), white);
    TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(font, "Latn");
    return surface;
}

// One line from its runs, placed left to right.
SDL_Surface* RenderBidiLine(TTF_Font* font, const std::string& line) {
    std::vector<SDL_Surface*> pieces;
    int width = 0;
    for (const DirectionalRun& run : VisualRuns(line)) {
        if (SDL_Surface* piece = RenderRun(font, run)) {
            pieces.push_back(piece);
            width += piece->w;
        }
    }
    int height = TTF_FontLineSkip(font);
    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), height, 32, SDL_PIXELFORMAT_ARGB8888);
    int x = 0;
    for (SDL_Surface* piece : pieces) {
        if (out) {
            SDL_SetSurfaceBlendMode(piece, SDL_BLENDMODE_NONE);
            SDL_Rect at{x, 0, piece->w, piece->h};
            SDL_BlitSurface(piece, nullptr, out, &at);
        }
        x += piece->w;
        SDL_FreeSurface(piece);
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
        if (!line) continue;
        if (out) {
            int x = align == LineAlign::Left     ? 0
                    : align == LineAlign::Center ? (width - line->w) / 2
                                                 : width - line->w;
            SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_NONE);
            SDL_Rect at{x, static_cast<int>(i) * lineSkip, line->w, line->h};
            SDL_BlitSurface(line, nullptr, out, &at);
        }
        SDL_FreeSurface(line);
    }
    return out;
}

}  // namespace

bool HasRightToLeft(const std::string& utf8) {
    for (char32_t c : Decode(utf8)) {
        if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
            (c >= 0xFE70 && c <= 0xFEFF))
            return true;
    }
    return false;
}

std::vector<DirectionalRun> VisualRuns(const std::string& line) {
    std::u32string text = Decode(line);
    if (text.empty()) return {};
    auto length = static_cast<FriBidiStrIndex>(text.size());
    const auto* chars = reinterpret_cast<const FriBidiChar*>(text.data());
    std::vector<FriBidiCharType> types(text.size());
    std::vector<FriBidiBracketType> brackets(text.size());
    std::vector<FriBidiLevel> levels(text.size());
    fribidi_get_bidi_types(chars, length, types.data());
    fribidi_get_bracket_types(chars, length, types.data(), brackets.data());
    FriBidiParType base = FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &base,
                                            levels.data()) == 0) {
        return {{line, false}};
    }

    struct Run {
        std::size_t start, length;
        FriBidiLevel level;
    };
    std::vector<Run> runs;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (runs.empty() || runs.back().level != levels[i]) {
            runs.push_back({i, 1, levels[i]});
        } else {
            ++runs.back().length;
        }
    }
    // Reverse every stretch of runs at or above each level, from the highest level down
    // to the lowest odd one.
    FriBidiLevel highest = 0;
    FriBidiLevel lowestOdd = 255;
    for (const Run& run : runs) {
        highest = std::max(highest, run.level);
        if (run.level % 2 == 1) lowestOdd = std::min(lowestOdd, run.level);
    }
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (std::size_t i = 0; i < runs.size();) {
            if (runs[i].level < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < runs.size() && runs[j].level >= level) ++j;
            std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i),
                         runs.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
    std::vector<DirectionalRun> visual;
    for (const Run& run : runs) {
        visual.push_back({Encode(text.data() + run.start, run.length), run.level % 2 == 1});
    }
    return visual;
}

SDL_Surface* RenderTextLines(TTF_Font* font, const std::string& text, int wrapPixels,
                             LineAlign align) {
    if (!HasRightToLeft(text)) {
        TTF_SetFontWrappedAlign(font, align == LineAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                      : align == LineAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                                   : TTF_WRAPPED_ALIGN_RIGHT);
        return TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white,
                                              static_cast<Uint32>(wrapPixels));
    }
    std::vector<SDL_Surface*> lines;
    for (const std::string& paragraph : SplitLines(text)) {
        for (const std::string& line : Wrap(font, paragraph, wrapPixels))
            lines.push_back(RenderBidiLine(font, line));
    }
    return StackLines(lines, TTF_FontLineSkip(font), align);
}

}  // namespace velmora::engine
