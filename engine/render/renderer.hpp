#pragma once

#include <filesystem>
#include <optional>
#include <span>

#include "engine/math.hpp"
#include "engine/render/font_library.hpp"
#include "engine/render/texture.hpp"

struct SDL_Renderer;

namespace velmora::engine {

// Drawing primitives over SDL2's renderer. Shapes are given in a node's own space (y up)
// with the matrix that maps it to screen pixels; axis-aligned cases take SDL's fast paths.
class Renderer {
  public:
    Renderer(SDL_Renderer* renderer, std::filesystem::path assetsFolder);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* Raw() const { return renderer_; }
    FontLibrary& Fonts() { return fonts_; }
    TextureLibrary& Textures() { return textures_; }

    void SetClearColor(Color color) { clearColor_ = color; }
    void BeginFrame();
    // Screen-pixel clip rectangle; nullopt draws everywhere.
    void SetClip(const std::optional<RectF>& clip);
    const std::optional<RectF>& Clip() const { return clip_; }

    void FillRect(const Affine2& world, const RectF& local, Color color);
    // Draws the source pixels (y down) of a texture onto a local rectangle.
    void DrawTexture(const Texture& texture, const RectF& source, const Affine2& world,
                     const RectF& local, Color tint);
    // A convex polygon in local space, filled as a fan.
    void FillConvex(const Affine2& world, std::span<const Vec2> points, Color color);

    // Saves the current target's pixels as PNG; false on failure (logged).
    bool SavePng(const std::filesystem::path& file);

  private:
    SDL_Renderer* renderer_;
    FontLibrary fonts_;
    TextureLibrary textures_;
    Color clearColor_{0, 0, 0, 1};
    std::optional<RectF> clip_;
};

}  // namespace velmora::engine
