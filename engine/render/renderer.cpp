/*
 * Records draws as commands and issues them to SDL for the screen rectangles that changed since
 * the last frame. A frame runs from BeginFrame, which empties the list and resets clip and
 * blending, through the drawing methods, which turn shapes into commands, to EndFrame, which
 * compares the lists, redraws and swaps them. PaintInto diverts the same recording to a list of
 * its own and issues it onto a texture without waiting for EndFrame. Clip, blend mode and screen
 * size are shared state, copied into a command when it is recorded, so later changes do not affect
 * it.
 */
#include "engine/render/renderer.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cmath>

#include "engine/log.hpp"
#include "engine/render/draw_list.hpp"

namespace velmora::engine {

namespace {
Uint8 Channel(float value) {
    // Adding 0.5 rounds to nearest, as the cast truncates: 0.5 becomes 127.5 + 0.5 = 128. Clamping
    // first keeps the cast within a byte.
    return static_cast<Uint8>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}
SDL_Color ToSdl(Color c) {
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

bool AxisAligned(const Affine2& m) {
    return m.b == 0 && m.c == 0;
}

// The two mapped corners may change places, as a flip of y or a mirroring matrix does, so the
// minimum and the absolute difference rebuild a rectangle of positive size. Valid for axis-aligned
// matrices; a rotated rectangle is not described by two corners.
SDL_FRect ScreenRect(const Affine2& m, const RectF& local) {
    Vec2 p = m.Apply(local.Min());
    Vec2 q = m.Apply(local.Max());
    return {std::min(p.x, q.x), std::min(p.y, q.y), std::fabs(q.x - p.x), std::fabs(q.y - p.y)};
}

// Far beyond any screen, and small enough to stay exact as an int.
constexpr float kFar = 1 << 24;
int Floor(float v) {
    // Converting NaN or a float out of range to int is undefined, hence the zero and the clamp.
    return std::isnan(v) ? 0 : static_cast<int>(std::floor(std::clamp(v, -kFar, kFar)));
}
int Ceil(float v) {
    return std::isnan(v) ? 0 : static_cast<int>(std::ceil(std::clamp(v, -kFar, kFar)));
}

// The pixels a draw spanning these coordinates may touch. SDL truncates rectangles towards
// zero and rasterises triangles in fixed point: a pixel of margin holds both.
PixelRect Cover(float x0, float y0, float x1, float y1) {
    // Coordinates 10.2 to 19.5 cover pixels 9 up to, not including, 21: floor and ceiling give 10
    // and 20, the margin widens both.
    return {Floor(x0) - 1, Floor(y0) - 1, Ceil(x1) + 1, Ceil(y1) + 1};
}
PixelRect Cover(const SDL_FRect& r) {
    return Cover(r.x, r.y, r.x + r.w, r.y + r.h);
}
PixelRect Cover(std::span<const SDL_Vertex> vertices) {
    // Reads the first vertex unasked, so the span must not be empty.
    float x0 = vertices[0].position.x, x1 = x0;
    float y0 = vertices[0].position.y, y1 = y0;
    for (const SDL_Vertex& v : vertices) {
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
    }
    return Cover(x0, y0, x1, y1);
}

PixelRect OutputRect(SDL_Renderer* renderer) {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    return {0, 0, width, height};
}

void SetClipRect(SDL_Renderer* renderer, const PixelRect& rect) {
    const SDL_Rect r{rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0};
    SDL_RenderSetClipRect(renderer, &r);
}
}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, std::filesystem::path assetsFolder)
    : renderer_(renderer),
      fonts_(assetsFolder),
      textures_(renderer, assetsFolder),
      current_(std::make_unique<DrawList>()),
      previous_(std::make_unique<DrawList>()) {}

Renderer::~Renderer() {
    textures_.Clear();
}

void Renderer::BeginFrame(bool targetKept, bool shownKept) {
    clip_.reset();
    blend_ = BlendMode::Alpha;
    current_->Clear();
    // Read anew each frame: EndFrame notices a resize by comparing this with the size it last
    // drew.
    screen_ = OutputRect(renderer_);
    targetKept_ = targetKept;
    // The flag is only raised here, so an earlier RedrawAll() still counts.
    if (!shownKept) redrawAll_ = true;
}

bool Renderer::EndFrame() {
    // The lists alone would not reveal a new size or clear colour, since neither is part of a
    // recorded draw's shape. The flag starts out true, which makes the first frame a full one.
    if (redrawAll_ || screen_ != drawnScreen_ || clearColor_ != drawnClearColor_) {
        dirty_.SetAll(screen_);
    } else {
        dirty_.Find(*previous_, *current_, screen_);
        // A back buffer not kept since the last present holds nothing to draw over.
        if (!targetKept_ && !dirty_.Rects().empty()) dirty_.SetAll(screen_);
    }
    for (const PixelRect& rect : dirty_.Rects()) Redraw(rect);
    // The frame just drawn becomes the one to compare with; the older list is reused and emptied
    // by the next BeginFrame.
    std::swap(previous_, current_);
    redrawAll_ = false;
    drawnScreen_ = screen_;
    drawnClearColor_ = clearColor_;
    return !dirty_.Rects().empty();
}

// Clears the rectangle and draws in it every draw that touches it.
void Renderer::Redraw(const PixelRect& rect) {
    SetClipRect(renderer_, rect);
    const SDL_Color c = ToSdl(clearColor_);
    // The clear colour has to replace the old pixels; blended, a translucent one would let the
    // last frame show through.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    // SDL_RenderClear ignores the clip rectangle, so it serves for the whole screen alone; a part
    // is cleared with a filled rectangle.
    if (rect == screen_) {
        SDL_RenderClear(renderer_);
    } else {
        const SDL_Rect r{rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0};
        SDL_RenderFillRect(renderer_, &r);
    }
    // Issued in recorded order, so that overlapping draws stack as they would in a full redraw.
    for (std::size_t i = 0; i < current_->Size(); ++i) {
        const DrawCommand& command = (*current_)[i];
        if (command.bounds.Intersects(rect))
            current_->Issue(renderer_, command, Intersect(command.clip, rect));
    }
}

// Inside PaintInto the screen is the target texture's size, so the same clipping holds there.
bool Renderer::Start(const PixelRect& cover, DrawCommand& command) const {
    command.blend = blend_;
    command.clip = screen_;
    if (clip_) {
        // Whole pixels, as SDL clips.
        command.clip =
            Intersect(screen_, {Floor(clip_->x), Floor(clip_->y), Ceil(clip_->x + clip_->width),
                                Ceil(clip_->y + clip_->height)});
    }
    // Redraw picks draws by these bounds. If they were smaller than what SDL touches, a partial
    // redraw would leave stale pixels behind.
    command.bounds = Intersect(cover, command.clip);
    return !command.bounds.Empty();
}

void Renderer::FillRect(const Affine2& world, const RectF& local, Color color) {
    if (color.a <= 0 || local.width <= 0 || local.height <= 0) return;
    // SDL's rectangle fill cannot rotate or skew, so such a rectangle is drawn as a four-cornered
    // polygon, its corners listed in order around the edge.
    if (!AxisAligned(world)) {
        std::array<Vec2, 4> corners = {local.Min(), Vec2{local.x + local.width, local.y},
                                       local.Max(), Vec2{local.x, local.y + local.height}};
        FillConvex(world, corners, color);
        return;
    }
    DrawCommand command;
    command.kind = DrawCommand::Kind::Fill;
    command.color = ToSdl(color);
    command.target = ScreenRect(world, local);
    if (Start(Cover(command.target), command)) Sink().Add(command);
}

void Renderer::DrawTexture(const Texture& texture, const RectF& source, const Affine2& world,
                           const RectF& local, Color tint) {
    if (tint.a <= 0 || local.width <= 0 || local.height <= 0 || source.width <= 0 ||
        source.height <= 0)
        return;
    DrawCommand command;
    command.texture = texture.Raw();
    // Kept beside the pointer because the pixels can change while the pointer stays the same, as
    // when PaintInto repaints a target.
    command.generation = texture.Generation();
    const SDL_Color c = ToSdl(tint);
    if (AxisAligned(world)) {
        // Cut to the texture here, as SDL would: the size decides whether the copy scales.
        const SDL_Rect whole{0, 0, texture.Width(), texture.Height()};
        const SDL_Rect wanted{static_cast<int>(source.x), static_cast<int>(source.y),
                              static_cast<int>(source.width), static_cast<int>(source.height)};
        // A source wholly outside the texture leaves nothing to copy.
        if (!SDL_IntersectRect(&wanted, &whole, &command.source)) return;
        command.kind = DrawCommand::Kind::Copy;
        command.color = c;
        command.target = ScreenRect(world, local);
        // ScreenRect drops the signs of the matrix, so mirroring is passed on as flips. With local
        // y up and screen y down, an upright picture has a negative d; a positive one turns it
        // over.
        command.flip = static_cast<SDL_RendererFlip>((world.a < 0 ? SDL_FLIP_HORIZONTAL : 0) |
                                                     (world.d > 0 ? SDL_FLIP_VERTICAL : 0));
        // SDL's software renderer truncates the target to whole pixels; a cut scaled copy
        // samples its source differently.
        command.clipSensitive = static_cast<int>(command.target.w) != command.source.w ||
                                static_cast<int>(command.target.h) != command.source.h;
        if (Start(Cover(command.target), command)) Sink().Add(command);
        return;
    }
    float w = static_cast<float>(texture.Width());
    float h = static_cast<float>(texture.Height());
    // Texture coordinates are fractions of the size: source x 32 in a texture 128 wide is 0.25.
    float u0 = source.x / w, u1 = (source.x + source.width) / w;
    float v0 = source.y / h, v1 = (source.y + source.height) / h;
    auto vertex = [&](Vec2 p, float u, float v) {
        Vec2 s = world.Apply(p);
        return SDL_Vertex{{s.x, s.y}, c, {u, v}};
    };
    // Local y grows upwards, texture rows downwards: the local top takes the first row.
    const std::array<SDL_Vertex, 4> vertices = {
        vertex({local.x, local.y + local.height}, u0, v0), vertex(local.Max(), u1, v0),
        vertex({local.x + local.width, local.y}, u1, v1), vertex(local.Min(), u0, v1)};
    // Two triangles sharing the diagonal from vertex 0 to vertex 2.
    const std::array<int, 6> indices = {0, 1, 2, 0, 2, 3};
    // SDL may turn a textured quad into a scaled copy.
    command.clipSensitive = true;
    if (Start(Cover(vertices), command)) Sink().AddGeometry(command, vertices, indices);
}

void Renderer::FillConvex(const Affine2& world, std::span<const Vec2> points, Color color) {
    constexpr std::size_t maxPoints = 128;
    // A polygon of more than 128 points is not drawn at all, rather than cut short.
    if (color.a <= 0 || points.size() < 3 || points.size() > maxPoints) return;
    SDL_Color c = ToSdl(color);
    std::array<SDL_Vertex, maxPoints> vertices;
    // A fan over n points has n - 2 triangles, so 128 points need at most 378 indices.
    std::array<int, (maxPoints - 2) * 3> indices;
    for (std::size_t i = 0; i < points.size(); ++i) {
        Vec2 s = world.Apply(points[i]);
        vertices[i] = SDL_Vertex{{s.x, s.y}, c, {0, 0}};
    }
    std::size_t count = 0;
    // Five points give the triangles 0-1-2, 0-2-3 and 0-3-4. They cover the shape without overlap
    // when it is convex, or when point 0 sees the whole outline, as an arc's centre does.
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        indices[count++] = 0;
        indices[count++] = static_cast<int>(i);
        indices[count++] = static_cast<int>(i + 1);
    }
    // Past this count the array is uninitialised, so Cover must not see it.
    const std::span<const SDL_Vertex> used(vertices.data(), points.size());
    DrawCommand command;
    if (Start(Cover(used), command))
        Sink().AddGeometry(command, used, std::span<const int>(indices.data(), count));
}

std::unique_ptr<Texture> Renderer::CreateTarget(int width, int height) {
    SDL_Texture* raw = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_TARGET, width, height);
    if (!raw) {
        Log().warn("Target texture could not be created: {}", SDL_GetError());
        return nullptr;
    }
    return std::make_unique<Texture>(raw, width, height);
}

bool Renderer::PaintInto(Texture& target, const std::function<void()>& paint) {
    // Recorded first, then drawn: a paint may paint another target on its way.
    DrawList painted;
    // Saved in locals, so nested calls unwind like a stack; the outer recording goes on with its
    // own clip, blending and size.
    DrawList* const outerPainting = painting_;
    const std::optional<RectF> outerClip = clip_;
    const BlendMode outerBlend = blend_;
    const PixelRect outerScreen = screen_;
    painting_ = &painted;
    clip_.reset();
    blend_ = BlendMode::Alpha;
    // Clips and bounds are now measured against the texture, which may be larger or smaller than
    // the screen.
    screen_ = {0, 0, target.Width(), target.Height()};
    paint();
    painting_ = outerPainting;
    clip_ = outerClip;
    blend_ = outerBlend;
    screen_ = outerScreen;

    // Asked for after paint() has returned, when nested calls are done with the target.
    SDL_Texture* outerTarget = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, target.Raw()) != 0) {
        Log().warn("Target texture could not be drawn on: {}", SDL_GetError());
        return false;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    for (std::size_t i = 0; i < painted.Size(); ++i)
        painted.Issue(renderer_, painted[i], painted[i].clip);
    SDL_SetRenderTarget(renderer_, outerTarget);
    // Tells draws of the new contents from earlier ones, as the raw pointer has not changed. Draws
    // of this texture recorded for the frame are issued in EndFrame and so show its latest paint.
    target.MarkChanged();
    return true;
}

// A frame's draws reach the target in EndFrame, so a call before it misses them.
bool Renderer::SavePng(const std::filesystem::path& file) {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return false;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    // The file is written only if the pixels could be read; the surface is freed either way.
    bool saved = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels,
                                      surface->pitch) == 0 &&
                 IMG_SavePNG(surface, file.string().c_str()) == 0;
    if (!saved) Log().warn("Screenshot '{}' could not be saved: {}", file.string(), SDL_GetError());
    SDL_FreeSurface(surface);
    return saved;
}

}  // namespace velmora::engine
