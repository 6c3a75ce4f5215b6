/*
 * Turns picture files, encoded bytes and raw pixels into renderer textures. The three routes each
 * build an SDL surface, pass it to FromSurface and free it afterwards, so FromSurface never owns
 * what it is given. Load alone keeps its results, under the full path as text, and hands the same
 * shared texture to later callers.
 */
#include "engine/render/texture.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>

#include "engine/log.hpp"

namespace velmora::engine {

namespace {
// Relaxed order is enough, since the numbers only have to differ; the first one is 1.
std::uint64_t NextGeneration() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}
}  // namespace

Texture::Texture(SDL_Texture* texture, int width, int height)
    : texture_(texture), width_(width), height_(height), generation_(NextGeneration()) {}

void Texture::MarkChanged() {
    generation_ = NextGeneration();
}

Texture::~Texture() {
    if (texture_) SDL_DestroyTexture(texture_);
}

RectF Sprite::SourceRect() const {
    if (source.width > 0 && source.height > 0) return source;
    return texture ? RectF{0, 0, static_cast<float>(texture->Width()),
                           static_cast<float>(texture->Height())}
                   : RectF{};
}

Sprite Sprite::Whole(std::shared_ptr<Texture> texture, SliceBorder border) {
    Sprite sprite;
    sprite.texture = std::move(texture);
    sprite.border = border;
    return sprite;
}

std::shared_ptr<Texture> TextureLibrary::Load(const std::filesystem::path& path) {
    std::filesystem::path full = path.is_absolute() ? path : assetsFolder_ / path;
    std::string key = full.string();
    // A failed load is not stored, so the next call for that path tries the disk again.
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    SDL_Surface* surface = IMG_Load(key.c_str());
    if (!surface) {
        Log().warn("Picture '{}' could not be loaded: {}", key, IMG_GetError());
        return nullptr;
    }
    auto texture = FromSurface(surface);
    SDL_FreeSurface(surface);
    if (texture) cache_[key] = texture;
    return texture;
}

std::shared_ptr<Texture> TextureLibrary::FromEncoded(std::span<const std::uint8_t> bytes) {
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* surface = stream ? IMG_Load_RW(stream, 0) : nullptr;
    // IMG_Load_RW got 0 for its free flag, so closing the stream is left to this function, whether
    // decoding worked or not.
    if (stream) SDL_RWclose(stream);
    if (!surface) {
        Log().warn("Picture could not be decoded: {}", IMG_GetError());
        return nullptr;
    }
    auto texture = FromSurface(surface);
    SDL_FreeSurface(surface);
    return texture;
}

std::shared_ptr<Texture> TextureLibrary::FromSurface(SDL_Surface* surface) {
    SDL_Texture* raw = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!raw) {
        Log().warn("Texture could not be created: {}", SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(raw, SDL_BLENDMODE_BLEND);
    return std::make_shared<Texture>(raw, surface->w, surface->h);
}

std::shared_ptr<Texture> TextureLibrary::FromPixels(int width, int height,
                                                    std::span<const std::uint8_t> rgba) {
    // A 2 by 3 picture needs 24 bytes; a shorter span is refused, surplus bytes are ignored.
    if (rgba.size() < static_cast<std::size_t>(width) * height * 4) return nullptr;
    // The surface borrows the caller's bytes without copying, so they must stay alive until
    // FromSurface has uploaded them; rows are tightly packed, width * 4 bytes apart.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), width, height,
                                           32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    auto texture = FromSurface(surface);
    SDL_FreeSurface(surface);
    return texture;
}

}  // namespace velmora::engine
