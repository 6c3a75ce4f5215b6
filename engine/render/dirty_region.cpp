#include "engine/render/dirty_region.hpp"

#include <limits>

#include "engine/render/draw_list.hpp"

namespace velmora::engine {

namespace {
// More rectangles cost more passes over the draw list and draws issued again for each.
constexpr std::size_t kMaxRects = 8;
// Redrawing most of the screen in pieces costs more than redrawing it whole.
constexpr std::int64_t kFullScreenShareNumerator = 3;
constexpr std::int64_t kFullScreenShareDenominator = 4;
// How far ahead the lists are searched for agreement after a difference.
constexpr std::size_t kResyncWindow = 8;
// Pixels of waste that a merge may bring in, beyond a quarter of the merged area.
constexpr std::int64_t kMergeSlack = 64 * 64;

std::int64_t MergeWaste(const PixelRect& a, const PixelRect& b) {
    return Union(a, b).Area() - a.Area() - b.Area();
}

bool WorthMerging(const PixelRect& a, const PixelRect& b) {
    return a.Intersects(b) || MergeWaste(a, b) <= (a.Area() + b.Area()) / 4 + kMergeSlack;
}
}  // namespace

void DirtyRegion::SetAll(const PixelRect& screen) {
    rects_.clear();
    rects_.push_back(screen);
}

std::int64_t DirtyRegion::Area() const {
    std::int64_t area = 0;
    for (const PixelRect& rect : rects_) area += rect.Area();
    return area;
}

void DirtyRegion::Find(const DrawList& previous, const DrawList& current, const PixelRect& screen) {
    rects_.clear();
    const std::size_t oldCount = previous.Size();
    const std::size_t newCount = current.Size();
    std::size_t prefix = 0;
    while (prefix < oldCount && prefix < newCount && current.Same(prefix, previous, prefix))
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < oldCount - prefix && suffix < newCount - prefix &&
           current.Same(newCount - 1 - suffix, previous, oldCount - 1 - suffix))
        ++suffix;
    // The middle, walked in step: where the draws differ, a few draws ahead on either side
    // are searched for the place where the two lists agree again (draws shown or hidden
    // in between), so that one change does not shift everything after it. Every draw left
    // without an equal partner adds its bounds.
    std::size_t i = prefix;
    std::size_t j = prefix;
    const std::size_t oldEnd = oldCount - suffix;
    const std::size_t newEnd = newCount - suffix;
    while (i < oldEnd && j < newEnd) {
        if (current.Same(j, previous, i)) {
            ++i;
            ++j;
            continue;
        }
        std::size_t skipOld = 0;
        std::size_t skipNew = 0;
        for (std::size_t k = 1; k <= kResyncWindow; ++k) {
            if (i + k < oldEnd && current.Same(j, previous, i + k)) {
                skipOld = k;
                break;
            }
            if (j + k < newEnd && current.Same(j + k, previous, i)) {
                skipNew = k;
                break;
            }
        }
        if (skipOld == 0 && skipNew == 0) skipOld = skipNew = 1;
        for (std::size_t k = 0; k < skipOld; ++k) Add(previous[i + k].bounds);
        for (std::size_t k = 0; k < skipNew; ++k) Add(current[j + k].bounds);
        i += skipOld;
        j += skipNew;
    }
    for (; i < oldEnd; ++i) Add(previous[i].bounds);
    for (; j < newEnd; ++j) Add(current[j].bounds);
    Cap();
    while (CoverClipSensitive(current)) {
    }
    if (Area() * kFullScreenShareDenominator > screen.Area() * kFullScreenShareNumerator)
        SetAll(screen);
}

// Merges `rect` with every rectangle worth merging with, until none is left.
void DirtyRegion::Add(PixelRect rect) {
    if (rect.Empty()) return;
    for (std::size_t i = 0; i < rects_.size();) {
        if (!WorthMerging(rects_[i], rect)) {
            ++i;
            continue;
        }
        rect = Union(rects_[i], rect);
        rects_[i] = rects_.back();
        rects_.pop_back();
        i = 0;
    }
    rects_.push_back(rect);
}

// Merges the pair that wastes least until few enough are left.
void DirtyRegion::Cap() {
    while (rects_.size() > kMaxRects) {
        std::size_t bestI = 0;
        std::size_t bestJ = 1;
        std::int64_t bestWaste = std::numeric_limits<std::int64_t>::max();
        for (std::size_t i = 0; i < rects_.size(); ++i) {
            for (std::size_t j = i + 1; j < rects_.size(); ++j) {
                const std::int64_t waste = MergeWaste(rects_[i], rects_[j]);
                if (waste < bestWaste) {
                    bestWaste = waste;
                    bestI = i;
                    bestJ = j;
                }
            }
        }
        rects_[bestI] = Union(rects_[bestI], rects_[bestJ]);
        rects_[bestJ] = rects_.back();
        rects_.pop_back();
    }
}

// Grows each rectangle over the clip-sensitive draws it touches and merges again; true if
// anything grew (which may make it touch more).
bool DirtyRegion::CoverClipSensitive(const DrawList& current) {
    bool grew = false;
    for (PixelRect& rect : rects_) {
        for (std::size_t i = 0; i < current.Size(); ++i) {
            const DrawCommand& command = current[i];
            if (command.clipSensitive && command.bounds.Intersects(rect) &&
                !rect.Contains(command.bounds)) {
                rect = Union(rect, command.bounds);
                grew = true;
            }
        }
    }
    if (!grew) return false;
    grown_.swap(rects_);
    rects_.clear();
    for (const PixelRect& rect : grown_) Add(rect);
    return true;
}

}  // namespace velmora::engine
