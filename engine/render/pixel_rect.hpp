/*
 * Half-open integer rectangles with the set operations that clipping and partial redraw are built
 * on.
 */
#pragma once

#include <algorithm>
#include <cstdint>

namespace velmora::engine {

// Screen pixels from (x0, y0) up to, not including, (x1, y1).
struct PixelRect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;

    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    std::int64_t Area() const {
        // Widened before multiplying: 50000 by 50000 pixels is 2.5 billion, beyond a 32-bit int.
        return Empty() ? 0 : std::int64_t{x1 - x0} * std::int64_t{y1 - y0};
    }
    bool Intersects(const PixelRect& o) const {
        return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
    bool Contains(const PixelRect& o) const {
        return o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1;
    }
    // Rectangles that do not overlap give one with crossed edges, which Empty() reports, so test
    // the result before using its width.
    friend PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
        return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1),
                std::min(a.y1, b.y1)};
    }
    // Empty inputs are not skipped: {0,0,0,0} with {5,5,9,9} gives {0,0,9,9}.
    friend PixelRect Union(const PixelRect& a, const PixelRect& b) {
        return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1),
                std::max(a.y1, b.y1)};
    }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

}  // namespace velmora::engine
