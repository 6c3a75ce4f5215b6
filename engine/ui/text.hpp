#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/localization/local_text.hpp"
#include "engine/render/font_library.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/graphic.hpp"

namespace velmora::engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
enum class HorizontalOverflow { Wrap, Overflow };
enum class VerticalOverflow { Truncate, Overflow };

// A text label: UTF-8 text in a font (the built-in one by default) at a size in canvas
// units, normal or bold, with a colour, an alignment in the rectangle, and what happens
// at its edges (wrap lines at the width or run past it; cut at the height or run past).
// It is drawn at the engine's text scale times its size; a text that would then run past
// the width of its rectangle or be cut at its height is drawn smaller, to fit, down to
// MinFitShare of its size.
// Lines break at "\n". The text is rendered once per change at the screen's pixel size. In
// a mirrored layout its left and right alignments swap. A text set as a LocalText is
// localised: it is made again when the selected locale changes. A plain string is shown as
// it is (typed text) and marks the label unlocalised.
class Text : public Graphic {
  public:
    static constexpr float MinFitShare = 0.7f;

    Text();
    ~Text() override;

    const std::string& GetText() const;
    void SetText(std::string text);
    void SetText(LocalText text);
    // Whether the text came through the localisation (a LocalText).
    bool IsLocalized() const { return source_.has_value(); }
    // Whether it shows data as it is (engine::Verbatim).
    bool IsVerbatim() const { return source_ && source_->IsVerbatim(); }
    const std::string& Font() const { return font_; }
    void SetFont(std::string font) { font_ = std::move(font); }
    int FontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size; }
    FontStyle Style() const { return style_; }
    void SetStyle(FontStyle style) { style_ = style; }
    TextAnchor Alignment() const { return alignment_; }
    void SetAlignment(TextAnchor alignment) { alignment_ = alignment; }
    HorizontalOverflow GetHorizontalOverflow() const { return horizontal_; }
    void SetHorizontalOverflow(HorizontalOverflow value) { horizontal_ = value; }
    VerticalOverflow GetVerticalOverflow() const { return vertical_; }
    void SetVerticalOverflow(VerticalOverflow value) { vertical_ = value; }

    void Draw(Renderer& renderer, float alpha) override;
    std::unique_ptr<Component> Clone() const override;

    // Size of the last rendering in canvas units (zero before the first draw).
    Vec2 RenderedSize() const { return renderedSize_; }

  private:
    // What a rendering was asked for: the size before fitting, and the room it had.
    struct Request {
        int pixelSize = 0;
        int wrapPixels = -1;
        TextAnchor alignment = TextAnchor::UpperLeft;
        Vec2 room{};
        bool operator==(const Request&) const = default;
    };
    bool CacheIsCurrent(const Request& request) const;
    void ResolveIfStale() const;
    void Render(Renderer& renderer, int pixelSize, int wrapPixels, TextAnchor alignment);
    // Renders at the asked size, then smaller while it does not fit its room.
    void RenderFitted(Renderer& renderer, const Request& request, int smallest);

    mutable std::string text_;
    std::optional<LocalText> source_;
    mutable std::uint64_t resolvedGeneration_ = 0;
    std::string font_;
    int fontSize_ = 14;
    FontStyle style_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    HorizontalOverflow horizontal_ = HorizontalOverflow::Wrap;
    VerticalOverflow vertical_ = VerticalOverflow::Truncate;

    std::unique_ptr<Texture> cache_;
    std::string cachedText_;
    std::string cachedFont_;
    Request cachedRequest_;
    FontStyle cachedStyle_ = FontStyle::Normal;
    Vec2 renderedSize_{};
};

}  // namespace velmora::engine
