#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "engine/math.hpp"
#include "engine/render/blend_mode.hpp"
#include "engine/render/dirty_region.hpp"
#include "engine/render/font_library.hpp"
#include "engine/render/pixel_rect.hpp"
#include "engine/render/texture.hpp"

struct SDL_Renderer;

namespace velmora::engine {

class DrawList;
struct DrawCommand;

// Drawing primitives over SDL2's renderer. Shapes are given in a node's own space (y up)
// with the matrix that maps it to screen pixels; axis-aligned cases take SDL's fast paths.
//
// A frame's draws are recorded, not issued: EndFrame compares them with the last frame's
// and draws again only the rectangles where they differ (cleared, then every draw that
// touches them, clipped to them), so that an unchanged frame costs nothing. The target
// then holds exactly what drawing the whole frame would give.
class Renderer {
  public:
    Renderer(SDL_Renderer* renderer, std::filesystem::path assetsFolder);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // For making textures. Drawing on it directly would go unseen by partial redraw.
    SDL_Renderer* Raw() const { return renderer_; }
    FontLibrary& Fonts() { return fonts_; }
    TextureLibrary& Textures() { return textures_; }

    void SetClearColor(Color color) { clearColor_ = color; }
    // `targetKept`: the target still holds the last frame drawn, so that only what changed
    // is drawn (else a changed frame is drawn whole). `shownKept`: the screen still shows
    // it, so that an unchanged frame draws nothing (else all is drawn again).
    void BeginFrame(bool targetKept, bool shownKept);
    // True when it drew anything, which then wants presenting.
    bool EndFrame();
    // The next frame draws everything, as after something drew on the target behind the
    // renderer's back.
    void RedrawAll() { redrawAll_ = true; }
    // Pixels the last EndFrame drew again (the whole screen for a full redraw).
    std::int64_t RedrawnPixels() const { return dirty_.Area(); }

    // Screen-pixel clip rectangle; nullopt draws everywhere.
    void SetClip(const std::optional<RectF>& clip) { clip_ = clip; }
    const std::optional<RectF>& Clip() const { return clip_; }
    void SetBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode GetBlendMode() const { return blend_; }

    void FillRect(const Affine2& world, const RectF& local, Color color);
    // Draws the source pixels (y down) of a texture onto a local rectangle.
    void DrawTexture(const Texture& texture, const RectF& source, const Affine2& world,
                     const RectF& local, Color tint);
    // A convex polygon in local space, filled as a fan.
    void FillConvex(const Affine2& world, std::span<const Vec2> points, Color color);

    // A texture to paint into; null on failure (logged).
    std::unique_ptr<Texture> CreateTarget(int width, int height);
    // Runs `paint` with its draws going at once into `target` (made by CreateTarget),
    // which starts out transparent; false if the target cannot be drawn on.
    bool PaintInto(Texture& target, const std::function<void()>& paint);

    // Saves the current target's pixels as PNG; false on failure (logged).
    bool SavePng(const std::filesystem::path& file);

  private:
    DrawList& Sink() { return painting_ ? *painting_ : *current_; }
    // Fills in the current clip and blending and the bounds from `cover`; false when the
    // draw is all clipped away.
    bool Start(const PixelRect& cover, DrawCommand& command) const;
    void Redraw(const PixelRect& rect);

    SDL_Renderer* renderer_;
    FontLibrary fonts_;
    TextureLibrary textures_;
    Color clearColor_{0, 0, 0, 1};
    std::optional<RectF> clip_;
    BlendMode blend_ = BlendMode::Alpha;
    std::unique_ptr<DrawList> current_;
    std::unique_ptr<DrawList> previous_;
    DrawList* painting_ = nullptr;  // inside PaintInto: where draws go instead
    PixelRect screen_;
    PixelRect drawnScreen_;
    Color drawnClearColor_;
    bool redrawAll_ = true;
    bool targetKept_ = true;
    DirtyRegion dirty_;
};

}  // namespace velmora::engine
