/*
 * Opens fonts through SDL_ttf when they are first asked for and hands the same pointer to later
 * requests with the same name, size and style. A request looks in the cache, then maps the name to
 * a file, opens it and stores the result. The library closes its fonts when it is destroyed, so
 * callers must neither close them nor keep them longer.
 */
#include "engine/render/font_library.hpp"

#include <SDL_ttf.h>

#include "engine/log.hpp"

namespace velmora::engine {

FontLibrary::FontLibrary(std::filesystem::path assetsFolder)
    : assetsFolder_(std::move(assetsFolder)) {
    if (!TTF_WasInit() && TTF_Init() != 0)
        Log().error("Text drawing unavailable: {}", TTF_GetError());
}

FontLibrary::~FontLibrary() {
    for (auto& [key, font] : open_) {
        if (font) TTF_CloseFont(font);
    }
}

std::filesystem::path FontLibrary::FileFor(const std::string& name, FontStyle style) const {
    if (name.empty() || name == BuiltinFontName) {
        return assetsFolder_ / "fonts" /
               (style == FontStyle::Bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
    }
    std::filesystem::path path(name);
    return path.is_absolute() ? path : assetsFolder_ / "fonts" / path;
}

TTF_Font* FontLibrary::Get(const std::string& name, int pixelSize, FontStyle style) {
    auto key = std::make_tuple(name, pixelSize, style);
    // A stored null is a hit too, so a font that failed is neither opened nor logged again.
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    std::filesystem::path file = FileFor(name, style);
    TTF_Font* font = TTF_OpenFont(file.string().c_str(), pixelSize);
    if (!font) {
        Log().warn("Font '{}' could not be opened: {}", file.string(), TTF_GetError());
    } else if (style == FontStyle::Bold && name != "" && name != BuiltinFontName) {
        // Bold is synthesised for a named file; the built-in font already got a real bold file
        // from FileFor.
        TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    }
    open_[key] = font;
    return font;
}

TTF_Font* FontLibrary::Arabic(int pixelSize, FontStyle style) {
    // The bold face is a file of its own: opened as a named font it is not emboldened again.
    return Get(style == FontStyle::Bold ? ArabicBoldFontName : ArabicFontName, pixelSize,
               FontStyle::Normal);
}

}  // namespace velmora::engine
