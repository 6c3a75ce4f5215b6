/*
 * Draws the two progress charts out of ordinary UI nodes. Build makes a titled frame with a
 * drawing area for each chart and has to run before Show, since the drawing methods dereference
 * those areas. Each Show replaces both earlier drawings and asks for the language direction again,
 * so a changed language takes effect at the next call. Positions are worked out in the area's
 * units, with y growing upwards, and the ones used for the line and the bars are kept for the
 * accessors.
 */
#include "lobby/progress_charts_view.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/engine.hpp"
#include "engine/localization/localization.hpp"
#include "engine/scene/node.hpp"
#include "engine/ui/shape.hpp"
#include "engine/ui/text.hpp"
#include "ui/frame_layout.hpp"
#include "ui/match_palette.hpp"

namespace velmora::lobby {

using engine::FontStyle;
using engine::Node;
using engine::TextAnchor;
using engine::Vec2;
using presentation::MatchPalette;
namespace ui = layout;

namespace {

constexpr float kTitleHeight = 56;
constexpr float kGap = 14;
constexpr float kLineWidth = 6;
constexpr float kDot = 16;
// Room at the area's sides for the value labels, and below the bars for the mode names.
constexpr float kLabelWidth = 110;
constexpr float kModeLabelHeight = 44;

const engine::Color kWins = MatchPalette::Seat(core::PlayerColor::Green);
const engine::Color kLosses = MatchPalette::NoMove;

Node& Block(Node& node, const char* name, float top, Vec2 size, const char* titleKey) {
    // With a size.y of 1000 each block is 486 high: the rating block, given top 1000, covers 514
    // to 1000, and the results block, given top 493, covers 7 to 493.
    const float height = size.y / 2 - kGap;
    Node& block = ui::Child(node, name, {0, top - height, size.x, height});
    ui::Fill(block, MatchPalette::Background, engine::Shape::Kind::RoundedRectangle, 26)
        .SetRaycastTarget(false);
    ui::Label(ui::Child(block, "Title", {24, height - kTitleHeight - 8, size.x - 48, kTitleHeight}),
              engine::Localized(titleKey),
              {28, FontStyle::Bold, MatchPalette::MutedText, TextAnchor::MiddleCenter});
    // The 48 and the kTitleHeight + 40 taken off here are repeated in Build for areaSize_; change
    // both together, or the marks no longer fit the area.
    Node& area = ui::Child(block, "Area", {24, 20, size.x - 48, height - kTitleHeight - 40});
    // The charts place every mark themselves, in the reading direction.
    area.SetMirroring(engine::LayoutMirroring::KeepLeftToRight);
    return area;
}

// A straight line from `a` to `b` in `parent`'s units, as a thin convex quad.
void Segment(Node& parent, Vec2 size, Vec2 a, Vec2 b, engine::Color color) {
    const Vec2 along{b.x - a.x, b.y - a.y};
    const float length = std::hypot(along.x, along.y);
    // Two equal points have no direction, and the division by length below would fail.
    if (length <= 0) return;
    // Perpendicular to the segment and half the line width long: from (0, 0) to (100, 0) it is (0,
    // 3), so the quad's corners lie at y 3 and -3.
    const Vec2 normal{-along.y / length * kLineWidth / 2, along.x / length * kLineWidth / 2};
    // The shape covers the whole parent and takes its corners as fractions of it, so `size` has to
    // be the parent's own extent.
    const auto fraction = [&](Vec2 p) { return Vec2{p.x / size.x, p.y / size.y}; };
    auto& shape = ui::Cover(parent, "Segment").AddComponent<engine::Shape>();
    shape.SetKind(engine::Shape::Kind::Polygon);
    shape.SetPoints(
        {fraction({a.x + normal.x, a.y + normal.y}), fraction({b.x + normal.x, b.y + normal.y}),
         fraction({b.x - normal.x, b.y - normal.y}), fraction({a.x - normal.x, a.y - normal.y})});
    shape.SetColor(color);
    shape.SetRaycastTarget(false);
}

void Note(Node& parent, const std::string& name, engine::RectF frame, std::string text, int size,
          engine::Color color, TextAnchor anchor) {
    ui::Label(ui::Child(parent, name, frame), engine::Verbatim(std::move(text)),
              {size, FontStyle::Bold, color, anchor});
}

}  // namespace

ProgressChartsView& ProgressChartsView::Build(Node& node, Vec2 size) {
    ProgressChartsView& view = node.AddComponent<ProgressChartsView>();
    view.ratingArea_ = &Block(node, "RatingChart", size.y, size, "progress.rating_title");
    view.resultsArea_ =
        &Block(node, "ResultsChart", size.y / 2 - kGap / 2, size, "progress.results_title");
    // Block's area size worked out again: for a size.y of 1000 the height is 500 - 14 - 56 - 40 =
    // 390, the same as 486 - 96 there.
    view.areaSize_ = {size.x - 48, size.y / 2 - kGap - kTitleHeight - 40};
    return view;
}

Node& ProgressChartsView::Redraw(Node*& drawing, Node& area, Vec2 size) {
    // `drawing` refers to the view's own member, null before the first Show, so the assignment
    // below replaces the pointer to the destroyed node.
    if (drawing) GetEngine().Destroy(*drawing);
    drawing = &ui::Child(area, "Drawing", {0, 0, size.x, size.y});
    return *drawing;
}

void ProgressChartsView::Show(const std::vector<int>& rating,
                              const std::vector<ModeResults>& results) {
    const bool rightToLeft = GetEngine().GetLocalization().IsRightToLeft();
    DrawRating(rating, rightToLeft);
    DrawResults(results, rightToLeft);
}

void ProgressChartsView::DrawRating(const std::vector<int>& rating, bool rightToLeft) {
    Node& drawing = Redraw(ratingDrawing_, *ratingArea_, areaSize_);
    // Emptied before the early return, so no points of an earlier line remain when only the note
    // is shown.
    ratingPoints_.clear();
    const Vec2 size = areaSize_;
    // One value means no rated match in the page. Returning here also keeps rating.size() - 1 from
    // being zero in the division below.
    if (rating.size() < 2) {
        ui::Label(ui::Cover(drawing, "None"), engine::Localized("progress.no_ranked"),
                  {28, FontStyle::Normal, MatchPalette::MutedText, TextAnchor::MiddleCenter});
        return;
    }
    const auto [low, high] = std::minmax_element(rating.begin(), rating.end());
    // A span of at least 10 keeps small changes from filling the chart and a flat series from
    // dividing by zero: 1200 to 1204 climbs only 4/10 of the height, and equal ratings lie on the
    // bottom line.
    const float span = static_cast<float>(std::max(*high - *low, 10));
    const float bottom = 24, top = size.y - 24;
    // The value labels stand at the start of the reading direction.
    const float left = rightToLeft ? 16 : kLabelWidth,
                right = size.x - (rightToLeft ? kLabelWidth : 16);
    // Points are evenly spaced by index, not by time. For three values in an area 800 wide, x runs
    // 110, 447, 784, or 690, 353, 16 in a right-to-left language.
    for (std::size_t i = 0; i < rating.size(); ++i) {
        const float along = static_cast<float>(i) / static_cast<float>(rating.size() - 1);
        const float x =
            rightToLeft ? right - along * (right - left) : left + along * (right - left);
        const float y = bottom + (static_cast<float>(rating[i] - *low) / span) * (top - bottom);
        ratingPoints_.push_back({x, y});
    }
    const float labelX = rightToLeft ? size.x - kLabelWidth : 0;
    const TextAnchor labelAnchor = rightToLeft ? TextAnchor::MiddleRight : TextAnchor::MiddleLeft;
    Note(drawing, "High", {labelX, top - 20, kLabelWidth - 10, 40}, engine::TrNumber(*high), 24,
         MatchPalette::MutedText, labelAnchor);
    Note(drawing, "Low", {labelX, bottom - 20, kLabelWidth - 10, 40}, engine::TrNumber(*low), 24,
         MatchPalette::MutedText, labelAnchor);
    Segment(drawing, size, {left, bottom}, {right, bottom}, MatchPalette::Plate);
    for (std::size_t i = 1; i < ratingPoints_.size(); ++i) {
        Segment(drawing, size, ratingPoints_[i - 1], ratingPoints_[i], MatchPalette::Accent);
    }
    for (std::size_t i = 0; i < ratingPoints_.size(); ++i) {
        const Vec2 p = ratingPoints_[i];
        ui::Fill(ui::Child(drawing, "Point" + std::to_string(i),
                           {p.x - kDot / 2, p.y - kDot / 2, kDot, kDot}),
                 MatchPalette::PlateText, engine::Shape::Kind::Ellipse)
            .SetRaycastTarget(false);
    }
    // The latest rating beside its point: above it, or below when the point is at the top.
    const Vec2 last = ratingPoints_.back();
    // The label needs a gap of 12 and its height of 36. In an area 390 high a point at the top, y
    // 366, would need 414, so its label starts at 318 instead.
    const float labelY = last.y + 12 + 36 <= size.y ? last.y + 12 : last.y - 12 - 36;
    Note(drawing, "Latest", {last.x - 60, labelY, 120, 36}, engine::TrNumber(rating.back()), 26,
         MatchPalette::PlateText, TextAnchor::MiddleCenter);
}

void ProgressChartsView::DrawResults(const std::vector<ModeResults>& results, bool rightToLeft) {
    Node& drawing = Redraw(resultsDrawing_, *resultsArea_, areaSize_);
    barLefts_.clear();
    const Vec2 size = areaSize_;
    if (results.empty()) {
        ui::Label(ui::Cover(drawing, "None"), engine::Localized("progress.no_results"),
                  {28, FontStyle::Normal, MatchPalette::MutedText, TextAnchor::MiddleCenter});
        return;
    }
    // Starting at 1 keeps the division by `most` valid even when every count is zero. Both charts'
    // bars share this one scale, so heights compare across modes.
    int most = 1;
    for (const ModeResults& mode : results) most = std::max({most, mode.wins, mode.losses});
    const float legendHeight = 40;
    // The 30 between the tallest bar and the legend makes room for the count written above that
    // bar.
    const float bottom = kModeLabelHeight, top = size.y - legendHeight - 30;
    const float groupWidth = size.x / static_cast<float>(results.size());
    // A third of the group leaves space between neighbouring modes, and the cap stops a few modes
    // from getting very wide bars: at width 800, six modes give about 44 and two give 70.
    const float barWidth = std::min(70.0f, groupWidth / 3);
    for (std::size_t g = 0; g < results.size(); ++g) {
        // Mirrors the order of the groups: of three modes, the first takes slot 2 in a
        // right-to-left language.
        const std::size_t slot = rightToLeft ? results.size() - 1 - g : g;
        const float center = groupWidth * (static_cast<float>(slot) + 0.5f);
        const ModeResults& mode = results[g];
        // Wins before losses in the reading direction.
        const float first = rightToLeft ? center : center - barWidth - 4;
        // The pair leaves 4 units between its bars: with center 200 and width 70 they cover 126 to
        // 196 and 200 to 270, and the direction decides which of them holds the wins.
        const float second = rightToLeft ? center - barWidth - 4 : center;
        for (const auto& [x, count, color] :
             {std::tuple{first, mode.wins, kWins}, std::tuple{second, mode.losses, kLosses}}) {
            barLefts_.push_back(x);
            // A count of zero still gets a stub 4 units high, so its place in the pair stays
            // visible.
            const float height = std::max(
                4.0f, static_cast<float>(count) / static_cast<float>(most) * (top - bottom));
            ui::Fill(ui::Child(drawing, "Bar", {x, bottom, barWidth, height}), color,
                     engine::Shape::Kind::Rectangle)
                .SetRaycastTarget(false);
            Note(drawing, "Count", {x - 10, bottom + height + 2, barWidth + 20, 30},
                 engine::TrNumber(count), 22, MatchPalette::PlateText, TextAnchor::MiddleCenter);
        }
        ui::Label(
            ui::Child(drawing, "Mode", {center - groupWidth / 2, 0, groupWidth, kModeLabelHeight}),
            engine::Localized("history.mode." + mode.mode),
            {22, FontStyle::Bold, MatchPalette::MutedText, TextAnchor::MiddleCenter});
    }
    // The legend: a swatch and its word for wins, then for losses, in the reading direction.
    const float legendY = size.y - legendHeight;
    const float swatch = 26;
    const float start = rightToLeft ? size.x - swatch : 0;
    // Left to right the swatches start at 0 and 220 with their words at 36 and 256. Right to left,
    // at width 800, they start at 774 and 554, the words ending 10 units before them.
    const float step = rightToLeft ? -220.0f : 220.0f;
    const TextAnchor anchor = rightToLeft ? TextAnchor::MiddleRight : TextAnchor::MiddleLeft;
    int index = 0;
    for (const auto& [key, color] :
         {std::pair{"progress.wins", kWins}, std::pair{"progress.losses", kLosses}}) {
        const float x = start + step * static_cast<float>(index++);
        ui::Fill(ui::Child(drawing, "Swatch", {x, legendY + 7, swatch, swatch}), color,
                 engine::Shape::Kind::Rectangle)
            .SetRaycastTarget(false);
        const float textX = rightToLeft ? x - 180 : x + swatch + 10;
        ui::Label(ui::Child(drawing, "Legend", {textX, legendY, 170, legendHeight}),
                  engine::Localized(key), {24, FontStyle::Bold, MatchPalette::PlateText, anchor});
    }
}

}  // namespace velmora::lobby
