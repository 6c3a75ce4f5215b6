#pragma once

#include <string>

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace velmora::engine {

// Renders UTF-8 text in white (tinted when drawn), breaking lines at "\n" and, when
// `wrapPixels` is above 0, at that width. Null for text that renders to nothing.
SDL_Surface* RenderTextLines(TTF_Font* font, const std::string& text, int wrapPixels);

}  // namespace velmora::engine
