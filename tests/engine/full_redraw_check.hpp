#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/engine.hpp"
#include "engine/render/renderer.hpp"

namespace velmora::engine::testing {

// Pixels of a frame left by partial redraw that differ from drawing the same frame whole.
struct RedrawComparison {
    long differing = 0;
    int firstX = -1;
    int firstY = -1;
};

// Reads the target, draws the frame again in full (no update runs in between) and compares.
inline RedrawComparison CompareWithFullRedraw(Engine& engine) {
    Renderer& renderer = engine.GetRenderer();
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer.Raw(), &width, &height);
    auto read = [&] {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
        SDL_RenderReadPixels(renderer.Raw(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                             width * 4);
        return pixels;
    };
    const std::vector<std::uint32_t> partial = read();
    renderer.RedrawAll();
    engine.Draw();
    const std::vector<std::uint32_t> full = read();
    RedrawComparison result;
    for (std::size_t i = 0; i < full.size(); ++i) {
        if (partial[i] == full[i]) continue;
        if (result.differing++ == 0) {
            result.firstX = static_cast<int>(i % static_cast<std::size_t>(width));
            result.firstY = static_cast<int>(i / static_cast<std::size_t>(width));
        }
    }
    return result;
}

}  // namespace velmora::engine::testing
