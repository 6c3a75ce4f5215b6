/*
 * Records a frame's draws as plain commands, so that they can be compared with another frame's and
 * issued to SDL, more than once if needed. Geometry commands store offsets into the vertex and
 * index pools of their own list, so they must be resolved by the list that recorded them.
 * DirtyRegion::Find relies on Same to tell which draws changed, and Issue then draws a command
 * under a clip the caller chooses.
 */
#include "engine/render/draw_list.hpp"

#include <algorithm>
#include <cstring>

namespace velmora::engine {

namespace {
SDL_BlendMode ToSdl(BlendMode mode) {
    return mode == BlendMode::Replace ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
}

bool SameColor(SDL_Color p, SDL_Color q) {
    return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
}
bool SameRect(const SDL_Rect& p, const SDL_Rect& q) {
    return p.x == q.x && p.y == q.y && p.w == q.w && p.h == q.h;
}
bool SameRect(const SDL_FRect& p, const SDL_FRect& q) {
    return p.x == q.x && p.y == q.y && p.w == q.w && p.h == q.h;
}
}  // namespace

// Commands and pools are emptied together, since the commands' offsets mean nothing without the
// pools.
void DrawList::Clear() {
    commands_.clear();
    vertices_.clear();
    indices_.clear();
}

// The offsets are taken before the data is appended, so they point at its first element: with 4
// vertices in the pool, the next command gets firstVertex = 4. The indices are stored unchanged
// and count from the command's own first vertex, not from the start of the pool. Appending may
// reallocate the pools, which invalidates spans obtained earlier from Vertices or Indices.
void DrawList::AddGeometry(DrawCommand command, std::span<const SDL_Vertex> vertices,
                           std::span<const int> indices) {
    command.kind = DrawCommand::Kind::Geometry;
    command.firstVertex = static_cast<std::uint32_t>(vertices_.size());
    command.vertexCount = static_cast<std::uint32_t>(vertices.size());
    command.firstIndex = static_cast<std::uint32_t>(indices_.size());
    command.indexCount = static_cast<std::uint32_t>(indices.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    indices_.insert(indices_.end(), indices.begin(), indices.end());
    commands_.push_back(command);
}

std::span<const SDL_Vertex> DrawList::Vertices(const DrawCommand& command) const {
    return std::span<const SDL_Vertex>(vertices_).subspan(command.firstVertex, command.vertexCount);
}

std::span<const int> DrawList::Indices(const DrawCommand& command) const {
    return std::span<const int>(indices_).subspan(command.firstIndex, command.indexCount);
}

// Textures are compared by generation, not by pointer, so a texture whose pixels changed must
// carry a new generation to count as different. Pool offsets are left out as well: equal geometry
// may sit at another place in the other list's pools.
bool DrawList::Same(std::size_t index, const DrawList& other, std::size_t otherIndex) const {
    const DrawCommand& p = commands_[index];
    const DrawCommand& q = other.commands_[otherIndex];
    if (p.kind != q.kind || p.blend != q.blend || p.flip != q.flip ||
        !SameColor(p.color, q.color) || p.clip != q.clip || p.bounds != q.bounds ||
        p.generation != q.generation || !SameRect(p.source, q.source) ||
        !SameRect(p.target, q.target) || p.vertexCount != q.vertexCount ||
        p.indexCount != q.indexCount) {
        return false;
    }
    if (p.kind != DrawCommand::Kind::Geometry) return true;
    // Bitwise: stricter than equal floats (-0 differs from 0), never looser.
    std::span<const SDL_Vertex> pv = Vertices(p);
    // Each command is resolved through its own list, because the offsets belong to that list's
    // pools.
    std::span<const SDL_Vertex> qv = other.Vertices(q);
    std::span<const int> pi = Indices(p);
    std::span<const int> qi = other.Indices(q);
    // The counts were found equal above, so neither comparison runs past the end of the second
    // range.
    return std::memcmp(pv.data(), qv.data(), pv.size_bytes()) == 0 &&
           std::equal(pi.begin(), pi.end(), qi.begin());
}

void DrawList::Issue(SDL_Renderer* renderer, const DrawCommand& command,
                     const PixelRect& clip) const {
    // x1 and y1 are exclusive, so corners (10, 20) and (30, 50) give a width of 20 and a height of
    // 30.
    const SDL_Rect rect{clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0};
    // The clip is renderer state and stays set after this call.
    SDL_RenderSetClipRect(renderer, &rect);
    const SDL_Color c = command.color;
    switch (command.kind) {
        case DrawCommand::Kind::Fill:
            SDL_SetRenderDrawBlendMode(renderer, ToSdl(command.blend));
            SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(renderer, &command.target);
            break;
        case DrawCommand::Kind::Copy:
            // Blend mode and modulation are stored on the texture, which several commands may
            // share, so they are set again before each copy.
            SDL_SetTextureBlendMode(command.texture, ToSdl(command.blend));
            SDL_SetTextureColorMod(command.texture, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(command.texture, c.a);
            // The software renderer's Ex path goes through a temporary surface even unflipped.
            if (command.flip == SDL_FLIP_NONE) {
                SDL_RenderCopyF(renderer, command.texture, &command.source, &command.target);
            } else {
                SDL_RenderCopyExF(renderer, command.texture, &command.source, &command.target, 0,
                                  nullptr, command.flip);
            }
            break;
        case DrawCommand::Kind::Geometry: {
            if (command.texture) {
                SDL_SetTextureBlendMode(command.texture, ToSdl(command.blend));
                // Geometry takes its tint from the vertex colours, and command.color is not
                // applied here. Any modulation left by an earlier copy is set back to neutral.
                SDL_SetTextureColorMod(command.texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(command.texture, 255);
            } else {
                // Without a texture, SDL blends geometry by the renderer's draw blend mode.
                SDL_SetRenderDrawBlendMode(renderer, ToSdl(command.blend));
            }
            std::span<const SDL_Vertex> vertices = Vertices(command);
            std::span<const int> indices = Indices(command);
            SDL_RenderGeometry(renderer, command.texture, vertices.data(),
                               static_cast<int>(vertices.size()), indices.data(),
                               static_cast<int>(indices.size()));
            break;
        }
    }
}

}  // namespace velmora::engine
