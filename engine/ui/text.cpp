/*
 * Draws a label by rendering its text into one cached texture and placing that texture in the
 * node's rectangle. Each draw works out a request in screen pixels (size, wrap width, alignment,
 * room), refreshes a localised text, and renders again only when the request, text, font or style
 * differs from what the cache was made for. Rendering starts at the asked size and shrinks in a
 * few steps when the result overflows. The finished texture is then aligned, snapped to pixels and
 * clipped if it is still too tall.
 */
#include "engine/ui/text.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/engine.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/text_shaping.hpp"
#include "engine/scene/node.hpp"

namespace velmora::engine {

namespace {
// Relies on TextAnchor listing its values row by row, three to a row: the remainder is 0 for left,
// 1 for centre and 2 for right. Reordering the enum breaks Column, Row and Mirrored.
int Column(TextAnchor a) {
    return static_cast<int>(a) % 3;
}
int Row(TextAnchor a) {
    return static_cast<int>(a) / 3;
}
// Left and right swapped, as a mirrored layout shows the text.
TextAnchor Mirrored(TextAnchor a) {
    // MiddleLeft is 3, so row 1 and column 0 give 1 * 3 + 2 - 0 = 5, MiddleRight. Centre columns
    // map to themselves.
    return static_cast<TextAnchor>(Row(a) * 3 + 2 - Column(a));
}
}  // namespace

Text::Text() = default;
Text::~Text() = default;

const std::string& Text::GetText() const {
    ResolveIfStale();
    return text_;
}

void Text::SetText(std::string text) {
    source_.reset();
    text_ = std::move(text);
}

void Text::SetText(LocalText text) {
    source_ = std::move(text);
    // Without this reset, a second LocalText set under the same generation would keep showing the
    // first one's text.
    resolvedGeneration_ = 0;
    ResolveIfStale();
}

// Const because GetText needs it, hence the mutable text and generation. A plain string has no
// source and returns at once; a localised one is resolved again only when the localisation's
// generation has moved.
void Text::ResolveIfStale() const {
    if (!source_) return;
    Engine& engine = GetEngine();
    const std::uint64_t generation = engine.GetLocalization().Generation();
    if (generation == resolvedGeneration_) return;
    Engine::Binding binding(engine);
    text_ = source_->Resolve();
    resolvedGeneration_ = generation;
}

// The texture and its key are not copied, so the copy renders for itself on its first draw.
std::unique_ptr<Component> Text::Clone() const {
    auto copy = std::make_unique<Text>();
    copy->CopyGraphicSettings(*this);
    copy->text_ = text_;
    copy->source_ = source_;
    copy->font_ = font_;
    copy->fontSize_ = fontSize_;
    copy->style_ = style_;
    copy->alignment_ = alignment_;
    copy->horizontal_ = horizontal_;
    copy->vertical_ = vertical_;
    return copy;
}

// Compares with the size asked for, not the fitted size, so a label that had to shrink is not
// rendered again every frame. Colour and opacity are applied while drawing and need no new
// rendering.
bool Text::CacheIsCurrent(const Request& request) const {
    return cachedRequest_ == request && cachedStyle_ == style_ && cachedText_ == text_ &&
           cachedFont_ == font_;
}

// The key is stored before rendering, so an empty text or a failed rendering is remembered too and
// is not tried again until something in the key changes.
void Text::RenderFitted(Renderer& renderer, const Request& request, int smallest) {
    cachedText_ = text_;
    cachedFont_ = font_;
    cachedStyle_ = style_;
    cachedRequest_ = request;
    int pixelSize = request.pixelSize;
    Render(renderer, pixelSize, request.wrapPixels, request.alignment);
    // A box without room in one direction is a point to draw at, not a limit. A wrapped text
    // runs past its width only with a word longer than the width.
    const bool fitWidth = request.room.x >= 1;
    const bool fitHeight = vertical_ == VerticalOverflow::Truncate && request.room.y >= 1;
    // A wrapped text's height does not shrink in step with its size: a few steps at most.
    for (int step = 0; step < 4 && cache_ && pixelSize > smallest; ++step) {
        float share = 1;
        const auto width = static_cast<float>(cache_->Width());
        const auto height = static_cast<float>(cache_->Height());
        // One pixel of overflow is tolerated. A 250 pixel wide text in a room of 200 gives a share
        // of 0.8, so size 40 becomes 32.
        if (fitWidth && width > request.room.x + 1) share = request.room.x / width;
        if (fitHeight && height > request.room.y + 1)
            share = std::min(share, request.room.y / height);
        if (share >= 1) return;
        // Drops by at least one pixel so that each step makes progress, and stops at the smallest
        // size.
        pixelSize = std::max(
            smallest, std::min(pixelSize - 1, static_cast<int>(std::floor(pixelSize * share))));
        Render(renderer, pixelSize, request.wrapPixels, request.alignment);
    }
}

// Leaves the cache empty when there is no text, no font, or the surface or texture cannot be made;
// Draw then draws nothing.
void Text::Render(Renderer& renderer, int pixelSize, int wrapPixels, TextAnchor alignment) {
    cache_.reset();
    if (text_.empty()) return;
    TTF_Font* font = renderer.Fonts().Get(font_, pixelSize, style_);
    if (!font) return;
    LineAlign align = Column(alignment) == 0   ? LineAlign::Left
                      : Column(alignment) == 1 ? LineAlign::Center
                                               : LineAlign::Right;
    TTF_Font* arabic = HasRightToLeft(text_) ? renderer.Fonts().Arabic(pixelSize, style_) : nullptr;
    SDL_Surface* surface = RenderTextLines({font, arabic}, text_, wrapPixels, align);
    if (!surface) return;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer.Raw(), surface);
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        cache_ = std::make_unique<Texture>(texture, surface->w, surface->h);
    }
    // The texture holds its own copy of the pixels, so the surface is freed whether or not the
    // texture was made.
    SDL_FreeSurface(surface);
}

void Text::Draw(Renderer& renderer, float alpha) {
    const RectTransform& rect = GetNode().Rect();
    const Affine2& world = rect.WorldMatrix();
    // Lengths of the matrix's axis vectors, which stay the same when the node is rotated. A zero
    // scale must return here because later steps divide by both.
    float scaleX = std::sqrt(world.a * world.a + world.b * world.b);
    float scaleY = std::sqrt(world.c * world.c + world.d * world.d);
    if (scaleX <= 0 || scaleY <= 0) return;
    RectF r = rect.LocalRect();
    const float pixels = static_cast<float>(fontSize_) * scaleY;
    Request request;
    // Font size 14 at scale 2 and text scale 1.25 asks for 35 pixels. The smallest fitted size
    // leaves the text scale out: 28 * 0.7 rounds to 20.
    request.pixelSize =
        std::max(1, static_cast<int>(std::lround(pixels * GetEngine().TextScale())));
    // 0 stands for no wrapping, so a very narrow rectangle is held at 1 to keep it wrapping.
    request.wrapPixels = horizontal_ == HorizontalOverflow::Wrap
                             ? std::max(1, static_cast<int>(std::floor(r.width * scaleX)))
                             : 0;
    request.alignment = rect.LayoutMirrored() ? Mirrored(alignment_) : alignment_;
    request.room = {r.width * scaleX, r.height * scaleY};
    // Must come before the cache check, which compares the resolved text.
    ResolveIfStale();
    if (!CacheIsCurrent(request)) {
        RenderFitted(renderer, request,
                     std::max(1, static_cast<int>(std::lround(pixels * MinFitShare))));
    }
    const TextAnchor alignment = request.alignment;
    if (!cache_) {
        renderedSize_ = {};
        return;
    }
    Vec2 size{static_cast<float>(cache_->Width()) / scaleX,
              static_cast<float>(cache_->Height()) / scaleY};
    renderedSize_ = size;
    float x = Column(alignment) == 0   ? r.x
              : Column(alignment) == 1 ? r.x + (r.width - size.x) / 2
                                       : r.x + r.width - size.x;
    // Rows count from the top; local y grows upwards.
    float y = Row(alignment) == 0   ? r.y + r.height - size.y
              : Row(alignment) == 1 ? r.y + (r.height - size.y) / 2
                                    : r.y;
    // Rounds the corner to whole pixels in the node's own axes, then back to canvas units: 10.3 at
    // scale 2 is 20.6, becomes 21, and returns as 10.5.
    RectF target{std::round(x * scaleX) / scaleX, std::round(y * scaleY) / scaleY, size.x, size.y};
    RectF source{0, 0, static_cast<float>(cache_->Width()), static_cast<float>(cache_->Height())};
    std::optional<RectF> previousClip = renderer.Clip();
    bool truncate = vertical_ == VerticalOverflow::Truncate && size.y > r.height;
    if (truncate) {
        RectF own = rect.ScreenRect();
        // Narrows the clip already in force instead of replacing it, so an enclosing mask still
        // holds; the earlier clip is put back after drawing.
        renderer.SetClip(previousClip ? Intersect(*previousClip, own) : own);
    }
    renderer.DrawTexture(*cache_, source, world, target, DrawColor(alpha));
    if (truncate) renderer.SetClip(previousClip);
}

}  // namespace velmora::engine
