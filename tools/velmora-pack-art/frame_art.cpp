/*
 * Paints 192 by 192 square frames with an open middle, two for plain styles and two for neon ones.
 * Nearly everything is built from Band, a rounded band at a chosen inset, stacked from the widest
 * and darkest to the finest line. Corner ornaments sit at the four points of kCorners and come
 * last, over the bands. Draw selects the frame, and FrameArt lists the motif names in the order
 * Draw tests them.
 */
#include <cmath>

#include "art.hpp"
#include "shapes.hpp"

namespace velmora::packart {
namespace {

constexpr int kSize = 192;
constexpr Vec kCentre{96, 96};
constexpr Vec kHalf{90, 90};
constexpr Vec kCorners[] = {{22, 22}, {170, 22}, {22, 170}, {170, 170}};

// A larger inset moves the band inwards and shrinks its corner radius by half as much, so nested
// bands keep rounded corners: inset 0 gives 26 and inset 8 gives 22.
auto Band(float inset, float width) {
    return BoxBand(kCentre, {kHalf.x - inset, kHalf.y - inset}, 26 - inset * 0.5f, width);
}

void Gems(Canvas& canvas, float radius, Color color) {
    for (const Vec corner : kCorners) {
        // An eighth of a turn, 0.785, aims the four points along the diagonals. The darker star is
        // 2 pixels larger and remains as an edge around the bright one.
        canvas.Fill(Star(corner, 4, radius + 2, (radius + 2) * 0.45f, 0.785f),
                    Solid(Scale(color, 0.45f)));
        canvas.Fill(Star(corner, 4, radius, radius * 0.45f, 0.785f), Solid(color));
    }
}

void Studs(Canvas& canvas, float radius, Color color) {
    for (const Vec corner : kCorners) {
        canvas.Fill(Circle(corner, radius + 1.5f), Solid(Scale(color, 0.3f)));
        canvas.Fill(Circle(corner, radius), [=](Vec p) {
            // Shades from 1.25 at the stud's top downwards; with radius 7 the bottom gets 1.25 -
            // 0.025 * 14 = 0.9, which makes it look domed.
            return Scale(color, 1.25f - 0.025f * (p.y - corner.y + radius));
        });
    }
}

// Polished metal with a sheen, an engraved line and gems at the corners.
Canvas Metal(const Style& s) {
    Canvas canvas(kSize, kSize);
    const Color dark = s.Hsv(0, 0.75f, 0.35f);
    canvas.Fill(Band(0, 22), Solid(dark));
    canvas.Fill(Band(2, 18), [=](Vec p) {
        // x + y is constant along a diagonal, so the sheen forms slanting stripes, one for about
        // every 126 units of the sum. Halving and adding 0.5 brings the sine into 0 to 1 for Mix.
        const float sheen = 0.5f + 0.5f * std::sin((p.x + p.y) * 0.05f);
        return Mix(s.Hsv(0, 0.75f, 0.8f), s.Hsv(0.02f, 0.45f, 1), sheen);
    });
    canvas.Fill(Band(8, 2.5f), Solid(s.Hsv(0, 0.8f, 0.5f)));
    Gems(canvas, 9, s.Hsv(0.5f, 0.65f, 0.9f));
    return canvas;
}

// Wood with its grain and round studs.
Canvas Wood(const Style& s) {
    Canvas canvas(kSize, kSize);
    canvas.Fill(Band(0, 24), Solid(s.Hsv(0, 0.7f, 0.2f)));
    canvas.Fill(Band(2, 20), [=](Vec p) {
        // The noise is sampled five times more coarsely across than down, which stretches the
        // grain sideways, and it bends the even stripes of the sine.
        const float grain = std::sin(p.x * 0.09f + Turbulence({p.x / 30, p.y / 6}, s.seed) * 9);
        return Mix(s.Hsv(0, 0.7f, 0.55f), s.Hsv(0.01f, 0.6f, 0.72f), 0.5f + 0.5f * grain);
    });
    canvas.Fill(Band(11, 1.5f), Solid(s.Hsv(0, 0.7f, 0.3f, 0.7f)));
    Studs(canvas, 7, s.Hsv(0.03f, 0.55f, 0.85f));
    return canvas;
}

// The dark bed for the glowing lines, slightly see-through at 0.92. It has to be painted before
// any GlowLine or it would cover them.
void NeonGround(Canvas& canvas) {
    canvas.Fill(Band(0, 22), Solid({0.05f, 0.05f, 0.1f, 0.92f}));
}

// The glow goes down first and the line, mixed half with white, on top, so the core looks hotter
// than its halo.
void GlowLine(Canvas& canvas, float inset, float width, Color color, float radius) {
    auto line = Band(inset, width);
    canvas.Glow(line, WithAlpha(color, 0.8f), radius);
    canvas.Fill(line, Solid(Mix(color, {1, 1, 1}, 0.5f)));
}

// One bright tube with a faint echo inside it.
Canvas Tube(const Style& s) {
    Canvas canvas(kSize, kSize);
    NeonGround(canvas);
    GlowLine(canvas, 6, 3, s.Hsv(0, 0.8f, 1), 4);
    GlowLine(canvas, 15, 1.5f, s.Hsv(0, 0.8f, 1, 0.6f), 3);
    return canvas;
}

// Two tubes of two hues and prism gems at the corners.
Canvas Prism(const Style& s) {
    Canvas canvas(kSize, kSize);
    NeonGround(canvas);
    GlowLine(canvas, 5, 2.5f, s.Hsv(0, 0.8f, 1), 4);
    GlowLine(canvas, 14, 2.5f, s.Hsv(0.3f, 0.8f, 1), 4);
    for (const Vec corner : kCorners) {
        auto gem = Star(corner, 4, 11, 5, 0.785f);
        canvas.Glow(gem, s.Hsv(0.15f, 0.7f, 1, 0.8f), 4);
        canvas.Fill(gem, [=](Vec p) {
            // Measured from the gem's own corner, from 0 at 11 pixels left to 1 at 11 right, so
            // all four gems show the same change of hue.
            return Mix(s.Hsv(0, 0.5f, 1), s.Hsv(0.3f, 0.5f, 1), (p.x - corner.x + 11) / 22);
        });
    }
    return canvas;
}

Canvas Draw(const Style& s) {
    if (s.neon) return s.motif == 0 ? Tube(s) : Prism(s);
    return s.motif == 0 ? Metal(s) : Wood(s);
}

}  // namespace

KindArt FrameArt() {
    return {"frame", {{"gilded", "oak"}, {"pulse", "prism"}}, Draw};
}

}  // namespace velmora::packart
