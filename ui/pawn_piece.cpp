/*
 * Draws a pawn as five filled circles, sized by the shorter side of the rectangle so that it stays
 * round. They are painted from back to front, so their order decides what stays visible.
 */
#include "ui/pawn_piece.hpp"

#include <algorithm>

#include "engine/render/shape_paths.hpp"
#include "ui/match_palette.hpp"

namespace velmora::presentation {

using engine::Color;
using engine::Vec2;

namespace {

void FillCircle(engine::Renderer& renderer, const engine::Affine2& world, Vec2 centre, float radius,
                Color color) {
    engine::FillEllipse(renderer, world, centre, {radius, radius}, color);
}

}  // namespace

void PawnPiece::Paint(engine::Renderer& renderer, const engine::Affine2& world,
                      const engine::RectF& local, Color body) {
    const float radius = std::min(local.width, local.height) / 2;
    const Vec2 centre = local.Center();
    // With y pointing up, the shadow shows below the rim: for a radius of 50 it sits 8 lower.
    FillCircle(renderer, world, centre + Vec2{0, -radius * 0.16f}, radius, Color{0, 0, 0, 0.35f});
    FillCircle(renderer, world, centre, radius, Color{1, 1, 1, 1});
    // The raised body leaves this ring 0.20 of the radius thick below and 0.08 above.
    FillCircle(renderer, world, centre, radius * 0.80f, MatchPalette::Darker(body, 0.25f));
    FillCircle(renderer, world, centre + Vec2{0, radius * 0.06f}, radius * 0.66f, body);
    FillCircle(renderer, world, centre + Vec2{-radius * 0.22f, radius * 0.26f}, radius * 0.20f,
               Color{1, 1, 1, 0.55f});
}

}  // namespace velmora::presentation
