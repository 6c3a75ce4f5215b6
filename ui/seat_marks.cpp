/*
 * Gives each seat colour a shape and draws that shape as filled convex polygons. MarkOf picks the
 * shape, FillSeatMark draws it around a centre, and MarkInk picks an ink that stands out from the
 * field. SeatMarkGraphic wraps the drawing in a cached graphic, which repaints when its mark
 * changes.
 */
#include "ui/seat_marks.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/render/shape_paths.hpp"

namespace velmora::presentation {

using engine::Color;
using engine::Vec2;

namespace {

// A band between two circles, as convex quadrilaterals: the field shows through its hole.
void FillRing(engine::Renderer& renderer, const engine::Affine2& world, Vec2 centre, float outer,
              float inner, Color color) {
    constexpr int kSegments = 32;
    const auto at = [centre](float radius, int step) {
        const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(step) / kSegments;
        return Vec2{centre.x + std::cos(a) * radius, centre.y + std::sin(a) * radius};
    };
    // Each step covers 11.25 degrees. The last quadrilateral ends at step 32, a full turn, and so
    // closes the ring.
    for (int i = 0; i < kSegments; ++i) {
        const std::array<Vec2, 4> quad{at(outer, i), at(outer, i + 1), at(inner, i + 1),
                                       at(inner, i)};
        engine::FillPolygon(renderer, world, quad, color);
    }
}

}  // namespace

SeatMark MarkOf(core::PlayerColor color) {
    switch (color) {
        case core::PlayerColor::Red:
            return SeatMark::Triangle;
        case core::PlayerColor::Green:
            return SeatMark::Ring;
        case core::PlayerColor::Yellow:
            return SeatMark::Square;
        case core::PlayerColor::Blue:
            return SeatMark::Diamond;
    }
    // Reached only by a value outside the four colours.
    return SeatMark::Triangle;
}

void FillSeatMark(engine::Renderer& renderer, const engine::Affine2& world, SeatMark mark,
                  Vec2 centre, float radius, Color color) {
    // The factors even out the areas. For radius 10 the ring covers about 175, the square 15 * 15
    // = 225, the triangle 20 * 17.5 / 2 = 175 and the diamond 200.
    switch (mark) {
        case SeatMark::Ring:
            FillRing(renderer, world, centre, radius * 0.9f, radius * 0.5f, color);
            return;
        case SeatMark::Square: {
            const float half = radius * 0.75f;
            engine::FillRect(renderer, world,
                             {centre.x - half, centre.y - half, 2 * half, 2 * half}, color);
            return;
        }
        case SeatMark::Triangle: {
            // Pointing up.
            const std::array<Vec2, 3> points{Vec2{centre.x, centre.y + radius},
                                             Vec2{centre.x + radius, centre.y - radius * 0.75f},
                                             Vec2{centre.x - radius, centre.y - radius * 0.75f}};
            engine::FillPolygon(renderer, world, points, color);
            return;
        }
        case SeatMark::Diamond: {
            const std::array<Vec2, 4> points{
                Vec2{centre.x, centre.y + radius}, Vec2{centre.x + radius, centre.y},
                Vec2{centre.x, centre.y - radius}, Vec2{centre.x - radius, centre.y}};
            engine::FillPolygon(renderer, world, points, color);
            return;
        }
    }
}

Color MarkInk(Color field) {
    // Green weighs most and blue least, as the eye sees them. Full yellow gives 0.93 and gets the
    // dark ink, full blue gives 0.07 and gets white; exactly 0.5 also gets white.
    const float luminance = 0.2126f * field.r + 0.7152f * field.g + 0.0722f * field.b;
    return luminance > 0.5f ? Color{0.110f, 0.120f, 0.190f, 1} : Color{1, 1, 1, 1};
}

void SeatMarkGraphic::SetMark(SeatMark mark) {
    // Setting the same mark again costs no repaint.
    if (mark == mark_) return;
    mark_ = mark;
    Repaint();
}

void SeatMarkGraphic::Paint(engine::Renderer& renderer, const engine::Affine2& world,
                            const engine::RectF& local, Color color) {
    // Half the shorter side is the radius, so a 40 by 30 node gets 15.
    FillSeatMark(renderer, world, mark_, local.Center(), std::min(local.width, local.height) / 2,
                 color);
}

}  // namespace velmora::presentation
