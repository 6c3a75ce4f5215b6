#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>

#include "engine/math.hpp"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace velmora::engine {

// A picture uploaded to the renderer.
class Texture {
  public:
    Texture(SDL_Texture* texture, int width, int height);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    SDL_Texture* Raw() const { return texture_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Names the texture's current pixels, unique in the process (a texture made where a
    // freed one was gets a new one): drawing compares frames by it.
    std::uint64_t Generation() const { return generation_; }
    // To be called after the pixels were changed.
    void MarkChanged();

  private:
    SDL_Texture* texture_;
    int width_;
    int height_;
    std::uint64_t generation_;
};

// Nine-slice borders in pixels of the picture.
struct SliceBorder {
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;
};

// A region of a texture to draw, with optional nine-slice borders.
struct Sprite {
    std::shared_ptr<Texture> texture;
    RectF source;  // pixels, y down; empty means the whole texture
    SliceBorder border;

    bool Valid() const { return texture != nullptr; }
    RectF SourceRect() const;
    static Sprite Whole(std::shared_ptr<Texture> texture, SliceBorder border = {});
};

// Loads pictures (PNG and the other SDL2_image formats) once per path.
class TextureLibrary {
  public:
    TextureLibrary(SDL_Renderer* renderer, std::filesystem::path assetsFolder)
        : renderer_(renderer), assetsFolder_(std::move(assetsFolder)) {}

    // A relative path is looked up under the assets folder. Null on failure (logged).
    std::shared_ptr<Texture> Load(const std::filesystem::path& path);
    // An encoded picture in memory (PNG and the rest, as from a content pack). Null on
    // failure (logged).
    std::shared_ptr<Texture> FromEncoded(std::span<const std::uint8_t> bytes);
    // RGBA bytes, 4 per pixel, row by row from the top.
    std::shared_ptr<Texture> FromPixels(int width, int height, std::span<const std::uint8_t> rgba);
    std::shared_ptr<Texture> FromSurface(SDL_Surface* surface);
    void Clear() { cache_.clear(); }

  private:
    SDL_Renderer* renderer_;
    std::filesystem::path assetsFolder_;
    std::unordered_map<std::string, std::shared_ptr<Texture>> cache_;
};

}  // namespace velmora::engine
