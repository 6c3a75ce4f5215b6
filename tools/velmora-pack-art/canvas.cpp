/*
 * Turns a picture's float pixels into an 8-bit RGBA PNG, or averages them down to a smaller
 * canvas. Both read the stored colours as not premultiplied by alpha and leave the source
 * unchanged. A preview is therefore made by reducing the picture first and saving the result.
 */
#include "canvas.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>

namespace velmora::packart {

bool Canvas::SavePng(const std::filesystem::path& file) const {
    std::vector<std::uint8_t> bytes(pixels_.size() * 4);
    auto byte = [](float v) {
        // Clamping comes first because a value above 1 would wrap round in the byte; 0.5 gives
        // 127.5, rounded to 128.
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        const Color& c = pixels_[i];
        bytes[i * 4] = byte(c.r);
        bytes[i * 4 + 1] = byte(c.g);
        bytes[i * 4 + 2] = byte(c.b);
        bytes[i * 4 + 3] = byte(c.a);
    }
    // The surface borrows `bytes` rather than copying it, so the vector must live until the
    // surface is freed.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), width_, height_, 32,
                                                              width_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    const bool saved = IMG_SavePNG(surface, file.string().c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved;
}

Canvas Canvas::Reduced(int longest) const {
    const float scale = static_cast<float>(longest) / static_cast<float>(std::max(width_, height_));
    Canvas small(std::max(1, static_cast<int>(std::lround(width_ * scale))),
                 std::max(1, static_cast<int>(std::lround(height_ * scale))));
    std::vector<Color> sums(small.pixels_.size(), Color{0, 0, 0, 0});
    std::vector<int> counts(small.pixels_.size(), 0);
    for (int y = 0; y < height_; ++y) {
        const int sy = std::min(small.height_ - 1, static_cast<int>((y + 0.5f) * scale));
        for (int x = 0; x < width_; ++x) {
            const int sx = std::min(small.width_ - 1, static_cast<int>((x + 0.5f) * scale));
            const Color& c = pixels_[y * width_ + x];
            Color& sum = sums[sy * small.width_ + sx];
            // Weighting by alpha keeps clear pixels from tinting the edges: one opaque red pixel
            // and one clear one average to red at alpha 0.5.
            sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
            ++counts[sy * small.width_ + sx];
        }
    }
    for (std::size_t i = 0; i < sums.size(); ++i) {
        const Color& sum = sums[i];
        if (counts[i] == 0 || sum.a <= 0) continue;
        small.pixels_[i] = {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a,
                            sum.a / static_cast<float>(counts[i])};
    }
    return small;
}

}  // namespace velmora::packart
