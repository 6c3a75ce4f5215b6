#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/pixel_rect.hpp"

namespace velmora::engine {

class DrawList;

// The few rectangles of the target a frame must draw again: the old and the new bounds of
// every draw that differs from the last frame's, merged when they overlap or lie close.
// A rectangle that touches a clip-sensitive draw grows over the whole of it, so that the
// draw is never cut anywhere a full redraw would not cut it.
class DirtyRegion {
  public:
    void Find(const DrawList& previous, const DrawList& current, const PixelRect& screen);
    void SetAll(const PixelRect& screen);
    const std::vector<PixelRect>& Rects() const { return rects_; }
    std::int64_t Area() const;

  private:
    void Add(PixelRect rect);
    void Cap();
    bool CoverClipSensitive(const DrawList& current);

    std::vector<PixelRect> rects_;
    std::vector<PixelRect> grown_;
};

}  // namespace velmora::engine
