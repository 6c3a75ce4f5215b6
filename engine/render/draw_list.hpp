#pragma once

#include <SDL.h>

#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/blend_mode.hpp"
#include "engine/render/pixel_rect.hpp"

namespace velmora::engine {

// One recorded draw, with everything that decides its pixels.
struct DrawCommand {
    enum class Kind : std::uint8_t { Fill, Copy, Geometry };

    Kind kind = Kind::Fill;
    BlendMode blend = BlendMode::Alpha;
    // Its pixels depend on where a clip cuts it (SDL rounds a cut scaled copy's source
    // rectangle), so it must be drawn under its own clip only.
    bool clipSensitive = false;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_Color color{};  // the fill colour, or a copy's colour and alpha modulation
    PixelRect clip;     // its own clip; the whole target when it has none
    PixelRect bounds;   // every pixel it may change, inside the clip
    SDL_Texture* texture = nullptr;
    std::uint64_t generation = 0;  // the texture's pixels: its identity across frames
    SDL_Rect source{};             // copies
    SDL_FRect target{};            // fills and copies
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

// A frame's draws in order; geometry keeps its vertices and indices in shared pools.
class DrawList {
  public:
    void Clear();
    std::size_t Size() const { return commands_.size(); }
    const DrawCommand& operator[](std::size_t index) const { return commands_[index]; }

    void Add(const DrawCommand& command) { commands_.push_back(command); }
    void AddGeometry(DrawCommand command, std::span<const SDL_Vertex> vertices,
                     std::span<const int> indices);
    std::span<const SDL_Vertex> Vertices(const DrawCommand& command) const;
    std::span<const int> Indices(const DrawCommand& command) const;

    // Whether command `index` draws exactly what command `otherIndex` of `other` draws.
    bool Same(std::size_t index, const DrawList& other, std::size_t otherIndex) const;
    // Issues one command to SDL, clipped to `clip` (inside its own clip).
    void Issue(SDL_Renderer* renderer, const DrawCommand& command, const PixelRect& clip) const;

  private:
    std::vector<DrawCommand> commands_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace velmora::engine
