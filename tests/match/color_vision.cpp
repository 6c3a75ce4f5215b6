/*
 * Does the colour arithmetic behind the colour-vision tests. Simulate takes an sRGB colour to
 * linear light, applies the matrix of one deficiency and converts back. ToLab turns an sRGB colour
 * into Lab, and Ciede2000 measures the distance between two such values, so the two steps chain to
 * tell how different a pair looks to a given viewer. All functions are pure and share just
 * constants.
 */
#include "tests/match/color_vision.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace velmora::presentation::testing {

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// Machado et al. 2009, table of severity 1.0.
constexpr Matrix kProtanopia{{{0.152286, 1.052583, -0.204868},
                              {0.114503, 0.786281, 0.099216},
                              {-0.003882, -0.048116, 1.051998}}};
// Every row adds up to one, which keeps greys grey: 0.367322 + 0.860646 - 0.227968 = 1.
constexpr Matrix kDeuteranopia{{{0.367322, 0.860646, -0.227968},
                                {0.280085, 0.672501, 0.047413},
                                {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix kTritanopia{{{1.255528, -0.076749, -0.178779},
                              {-0.078411, 0.930809, 0.147602},
                              {0.004733, 0.691367, 0.303900}}};

// Undoes the sRGB curve, which is a straight line near black and a power above it: 0.5 becomes
// about 0.214.
double ToLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double ToGamma(double c) {
    // The matrices have negative entries, so a strong colour can leave the range; pure red under
    // protanopia gives a blue of -0.003882, which becomes 0.
    c = std::clamp(c, 0.0, 1.0);
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

// atan2 answers from -180 to 180, while the hue formulas count from 0 to 360: -90 becomes 270.
double Degrees(double radians) {
    const double d = radians * 180 / std::numbers::pi;
    return d < 0 ? d + 360 : d;
}

}  // namespace

const char* NameOf(Deficiency deficiency) {
    switch (deficiency) {
        case Deficiency::Protanopia:
            return "protanopia";
        case Deficiency::Deuteranopia:
            return "deuteranopia";
        case Deficiency::Tritanopia:
            return "tritanopia";
    }
    return "?";
}

engine::Color Simulate(Deficiency deficiency, engine::Color srgb) {
    const Matrix& m = deficiency == Deficiency::Protanopia     ? kProtanopia
                      : deficiency == Deficiency::Deuteranopia ? kDeuteranopia
                                                               : kTritanopia;
    const std::array<double, 3> in{ToLinear(srgb.r), ToLinear(srgb.g), ToLinear(srgb.b)};
    std::array<double, 3> out{};
    for (size_t i = 0; i < 3; ++i) {
        out[i] = ToGamma(m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2]);
    }
    return {static_cast<float>(out[0]), static_cast<float>(out[1]), static_cast<float>(out[2]),
            srgb.a};
}

Lab ToLab(engine::Color srgb) {
    const double r = ToLinear(srgb.r), g = ToLinear(srgb.g), b = ToLinear(srgb.b);
    // Divided by the white point, so that white gives x = y = z = 1 and with it L = 100, a = b =
    // 0.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    const auto f = [](double t) {
        // Very dark values take the straight part, where the cube root would be too steep. At t =
        // 0 it gives 16/116, which makes L exactly 0.
        return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116;
    };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double Ciede2000(const Lab& first, const Lab& second) {
    const double c1 = std::hypot(first.a, first.b), c2 = std::hypot(second.a, second.b);
    const double cMean7 = std::pow((c1 + c2) / 2, 7);
    // Stretches the a axis for weak colours: g is 0.5 at grey and falls towards 0 as chroma grows.
    const double g = 0.5 * (1 - std::sqrt(cMean7 / (cMean7 + std::pow(25.0, 7))));
    const double a1 = (1 + g) * first.a, a2 = (1 + g) * second.a;
    const double c1p = std::hypot(a1, first.b), c2p = std::hypot(a2, second.b);
    // A grey has no hue; 0 stands in for it, and the sum in hMean relies on that.
    const double h1 = c1p == 0 ? 0 : Degrees(std::atan2(first.b, a1));
    const double h2 = c2p == 0 ? 0 : Degrees(std::atan2(second.b, a2));

    double dh = 0;
    // Takes the short way round the hue circle: from 350 to 10 the difference is -340, which
    // becomes 20. With a grey it stays 0.
    if (c1p * c2p != 0) {
        dh = h2 - h1;
        if (dh > 180) dh -= 360;
        if (dh < -180) dh += 360;
    }
    const double dL = second.l - first.l;
    const double dC = c2p - c1p;
    const double dH = 2 * std::sqrt(c1p * c2p) * std::sin(Radians(dh / 2));

    const double lMean = (first.l + second.l) / 2;
    const double cMean = (c1p + c2p) / 2;
    // If one colour is grey, its hue is 0 and the sum is simply the other's hue.
    double hMean = h1 + h2;
    if (c1p * c2p != 0) {
        if (std::abs(h1 - h2) <= 180) {
            hMean = (h1 + h2) / 2;
        } else {
            // Hues more than 180 apart are averaged across the wrap: 350 and 10 give (360 - 360) /
            // 2 = 0, not 180.
            hMean = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
        }
    }
    const double t = 1 - 0.17 * std::cos(Radians(hMean - 30)) +
                     0.24 * std::cos(Radians(2 * hMean)) + 0.32 * std::cos(Radians(3 * hMean + 6)) -
                     0.20 * std::cos(Radians(4 * hMean - 63));
    // Largest at hue 275, in the blues, and fading quickly on both sides, so the rotation term
    // hardly matters elsewhere.
    const double dTheta = 30 * std::exp(-std::pow((hMean - 275) / 25, 2));
    const double cMeanP7 = std::pow(cMean, 7);
    const double rC = 2 * std::sqrt(cMeanP7 / (cMeanP7 + std::pow(25.0, 7)));
    const double sL = 1 + 0.015 * std::pow(lMean - 50, 2) / std::sqrt(20 + std::pow(lMean - 50, 2));
    const double sC = 1 + 0.045 * cMean;
    const double sH = 1 + 0.015 * cMean * t;
    const double rT = -std::sin(Radians(2 * dTheta)) * rC;
    const double l = dL / sL, c = dC / sC, h = dH / sH;
    // Swapping the colours turns the signs of both c and h, so their product, and the result, stay
    // the same.
    return std::sqrt(l * l + c * c + h * h + rT * c * h);
}

}  // namespace velmora::presentation::testing
