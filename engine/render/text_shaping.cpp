#include "engine/render/text_shaping.hpp"

#include <SDL_ttf.h>

namespace velmora::engine {

SDL_Surface* RenderTextLines(TTF_Font* font, const std::string& text, int wrapPixels) {
    return TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                          static_cast<Uint32>(wrapPixels));
}

}  // namespace velmora::engine
