#pragma once

#include <array>
#include <cstddef>

#include "core/player_color.hpp"
#include "engine/math.hpp"

namespace velmora::presentation {

// The colours of the match screen.
struct MatchPalette {
    static constexpr engine::Color Background{0.075f, 0.105f, 0.180f, 1};
    static constexpr engine::Color BoardFrame{0.220f, 0.160f, 0.110f, 1};
    static constexpr engine::Color GridLine{0.760f, 0.740f, 0.700f, 1};
    static constexpr engine::Color PathCell{0.985f, 0.975f, 0.950f, 1};
    // Equal to PathCell in value but separate, so changing one leaves the other alone.
    static constexpr engine::Color YardInner{0.985f, 0.975f, 0.950f, 1};
    static constexpr engine::Color SafeMark{0.560f, 0.580f, 0.640f, 1};
    static constexpr engine::Color Plate{0.130f, 0.170f, 0.270f, 1};
    static constexpr engine::Color PlateText{0.960f, 0.960f, 0.980f, 1};
    static constexpr engine::Color MutedText{0.620f, 0.670f, 0.780f, 1};
    static constexpr engine::Color Accent{0.980f, 0.560f, 0.180f, 1};
    static constexpr engine::Color CardBack{0.330f, 0.200f, 0.560f, 1};
    static constexpr engine::Color CardBackTrim{0.560f, 0.420f, 0.850f, 1};
    static constexpr engine::Color CardFace{0.990f, 0.985f, 0.965f, 1};
    static constexpr engine::Color CardNumber{0.150f, 0.160f, 0.240f, 1};
    // A colour nobody plays in this match.
    static constexpr engine::Color SeatOutOfPlay{0.600f, 0.620f, 0.660f, 1};
    static constexpr engine::Color NoMove{0.780f, 0.180f, 0.220f, 1};

    // The seat colours: Red, Green, Yellow, Blue.
    static engine::Color Seat(core::PlayerColor color) {
        switch (color) {
            case core::PlayerColor::Red:
                return {0.890f, 0.260f, 0.270f, 1};
            case core::PlayerColor::Green:
                return {0.200f, 0.680f, 0.400f, 1};
            case core::PlayerColor::Yellow:
                return {0.960f, 0.740f, 0.140f, 1};
            case core::PlayerColor::Blue:
                return {0.220f, 0.510f, 0.900f, 1};
        }
        // A value that matches none of the cases comes out white.
        return {1, 1, 1, 1};
    }

    // The seat colours of colour-blind play: every pair stays apart (CIEDE2000 above 25) under
    // protanopia, deuteranopia and tritanopia as well as for normal sight. The red is deep,
    // the green bluish and light, the yellow the lightest, the blue dark: what the three
    // deficiencies leave of hue, lightness still tells.
    static engine::Color ColorBlindSeat(core::PlayerColor color) {
        constexpr std::array<engine::Color, core::kColorCount> seats{{
            {0.700f, 0.040f, 0.020f, 1},
            {0.200f, 0.690f, 0.520f, 1},
            {1.000f, 0.920f, 0.220f, 1},
            {0.040f, 0.280f, 0.720f, 1},
        }};
        return seats[static_cast<size_t>(core::ToInt(color))];
    }

    // Moves each channel by the share `amount` of its distance to 1: 0.5 lightened by 0.2 becomes
    // 0.6. An amount of 0 changes nothing and 1 gives white; alpha is kept.
    static engine::Color Lighter(engine::Color c, float amount) {
        return {c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount, c.a};
    }
    // Scales each channel towards 0: 0.8 darkened by 0.25 becomes 0.6. Alpha is kept.
    static engine::Color Darker(engine::Color c, float amount) {
        return {c.r * (1 - amount), c.g * (1 - amount), c.b * (1 - amount), c.a};
    }
};

// How the match shows its seats: in colour-blind play, the colour-blind palette.
struct SeatStyle {
    bool colorBlind = false;

    engine::Color Seat(core::PlayerColor color) const {
        return colorBlind ? MatchPalette::ColorBlindSeat(color) : MatchPalette::Seat(color);
    }
    bool operator==(const SeatStyle&) const = default;
};

}  // namespace velmora::presentation
