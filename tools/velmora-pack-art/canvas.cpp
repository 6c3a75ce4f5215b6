/*
 * Saves a canvas as PNG by turning its float colours into RGBA bytes and wrapping them in an SDL
 * surface.
 */
#include "canvas.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>

namespace velmora::packart {

bool Canvas::SavePng(const std::filesystem::path& file) const {
    std::vector<std::uint8_t> bytes(pixels_.size() * 4);
    auto byte = [](float v) {
        // Clamped first, since a value outside 0 to 1 would not fit a byte; 0.5 becomes 128.
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        const Color& c = pixels_[i];
        bytes[i * 4] = byte(c.r);
        bytes[i * 4 + 1] = byte(c.g);
        bytes[i * 4 + 2] = byte(c.b);
        bytes[i * 4 + 3] = byte(c.a);
    }
    // The surface borrows `bytes` without copying, so the buffer must live until the surface is
    // freed.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), width_, height_, 32,
                                                              width_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    const bool saved = IMG_SavePNG(surface, file.string().c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved;
}

}  // namespace velmora::packart
