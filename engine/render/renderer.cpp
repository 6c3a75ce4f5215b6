#include "engine/render/renderer.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cmath>

#include "engine/log.hpp"

namespace velmora::engine {

namespace {
Uint8 Channel(float value) {
    return static_cast<Uint8>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}
SDL_Color ToSdl(Color c) {
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

bool AxisAligned(const Affine2& m) {
    return m.b == 0 && m.c == 0;
}

SDL_FRect ScreenRect(const Affine2& m, const RectF& local) {
    Vec2 p = m.Apply(local.Min());
    Vec2 q = m.Apply(local.Max());
    return {std::min(p.x, q.x), std::min(p.y, q.y), std::fabs(q.x - p.x), std::fabs(q.y - p.y)};
}
}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, std::filesystem::path assetsFolder)
    : renderer_(renderer), fonts_(assetsFolder), textures_(renderer, assetsFolder) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

Renderer::~Renderer() {
    textures_.Clear();
}

void Renderer::BeginFrame() {
    SetClip(std::nullopt);
    SDL_Color c = ToSdl(clearColor_);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

void Renderer::SetClip(const std::optional<RectF>& clip) {
    clip_ = clip;
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    int x0 = static_cast<int>(std::floor(clip->x));
    int y0 = static_cast<int>(std::floor(clip->y));
    int x1 = static_cast<int>(std::ceil(clip->x + clip->width));
    int y1 = static_cast<int>(std::ceil(clip->y + clip->height));
    // SDL treats an empty rectangle as "no clip"; keep a one-pixel rectangle off screen instead.
    SDL_Rect rect =
        x1 > x0 && y1 > y0 ? SDL_Rect{x0, y0, x1 - x0, y1 - y0} : SDL_Rect{-2, -2, 1, 1};
    SDL_RenderSetClipRect(renderer_, &rect);
}

void Renderer::FillRect(const Affine2& world, const RectF& local, Color color) {
    if (color.a <= 0 || local.width <= 0 || local.height <= 0) return;
    SDL_Color c = ToSdl(color);
    if (AxisAligned(world)) {
        SDL_FRect rect = ScreenRect(world, local);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer_, &rect);
        return;
    }
    std::array<Vec2, 4> corners = {local.Min(), Vec2{local.x + local.width, local.y}, local.Max(),
                                   Vec2{local.x, local.y + local.height}};
    FillConvex(world, corners, color);
}

void Renderer::DrawTexture(const Texture& texture, const RectF& source, const Affine2& world,
                           const RectF& local, Color tint) {
    if (tint.a <= 0 || local.width <= 0 || local.height <= 0 || source.width <= 0 ||
        source.height <= 0)
        return;
    SDL_Color c = ToSdl(tint);
    if (AxisAligned(world)) {
        SDL_Rect src{static_cast<int>(source.x), static_cast<int>(source.y),
                     static_cast<int>(source.width), static_cast<int>(source.height)};
        SDL_FRect dst = ScreenRect(world, local);
        int flip = (world.a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (world.d > 0 ? SDL_FLIP_VERTICAL : 0);
        SDL_SetTextureColorMod(texture.Raw(), c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(texture.Raw(), c.a);
        // The software renderer's Ex path goes through a temporary surface even unflipped.
        if (flip == 0) {
            SDL_RenderCopyF(renderer_, texture.Raw(), &src, &dst);
        } else {
            SDL_RenderCopyExF(renderer_, texture.Raw(), &src, &dst, 0, nullptr,
                              static_cast<SDL_RendererFlip>(flip));
        }
        return;
    }
    float w = static_cast<float>(texture.Width());
    float h = static_cast<float>(texture.Height());
    float u0 = source.x / w, u1 = (source.x + source.width) / w;
    float v0 = source.y / h, v1 = (source.y + source.height) / h;
    auto vertex = [&](Vec2 p, float u, float v) {
        Vec2 s = world.Apply(p);
        return SDL_Vertex{{s.x, s.y}, c, {u, v}};
    };
    // Local y grows upwards, texture rows downwards: the local top takes the first row.
    std::array<SDL_Vertex, 4> v = {
        vertex({local.x, local.y + local.height}, u0, v0), vertex(local.Max(), u1, v0),
        vertex({local.x + local.width, local.y}, u1, v1), vertex(local.Min(), u0, v1)};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetTextureColorMod(texture.Raw(), 255, 255, 255);
    SDL_SetTextureAlphaMod(texture.Raw(), 255);
    SDL_RenderGeometry(renderer_, texture.Raw(), v.data(), 4, indices, 6);
}

void Renderer::FillConvex(const Affine2& world, std::span<const Vec2> points, Color color) {
    constexpr std::size_t maxPoints = 128;
    if (color.a <= 0 || points.size() < 3 || points.size() > maxPoints) return;
    SDL_Color c = ToSdl(color);
    std::array<SDL_Vertex, maxPoints> vertices;
    std::array<int, (maxPoints - 2) * 3> indices;
    for (std::size_t i = 0; i < points.size(); ++i) {
        Vec2 s = world.Apply(points[i]);
        vertices[i] = SDL_Vertex{{s.x, s.y}, c, {0, 0}};
    }
    std::size_t count = 0;
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        indices[count++] = 0;
        indices[count++] = static_cast<int>(i);
        indices[count++] = static_cast<int>(i + 1);
    }
    SDL_RenderGeometry(renderer_, nullptr, vertices.data(), static_cast<int>(points.size()),
                       indices.data(), static_cast<int>(count));
}

bool Renderer::SavePng(const std::filesystem::path& file) {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return false;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    bool saved = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels,
                                      surface->pitch) == 0 &&
                 IMG_SavePNG(surface, file.string().c_str()) == 0;
    if (!saved) Log().warn("Screenshot '{}' could not be saved: {}", file.string(), SDL_GetError());
    SDL_FreeSurface(surface);
    return saved;
}

}  // namespace velmora::engine
