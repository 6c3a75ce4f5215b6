#pragma once

#include "engine/math.hpp"

namespace velmora::presentation::testing {

// What a viewer with a colour-vision deficiency sees, and how far apart two colours look.
enum class Deficiency { Protanopia, Deuteranopia, Tritanopia };

const char* NameOf(Deficiency deficiency);

// The colour as the deficiency at full severity shows it (Machado, Oliveira and Fernandes
// 2009, applied to linear RGB); sRGB in and out, alpha kept.
engine::Color Simulate(Deficiency deficiency, engine::Color srgb);

struct Lab {
    double l = 0;
    double a = 0;
    double b = 0;
};
// CIE L*a*b* of an sRGB colour, D65 white.
Lab ToLab(engine::Color srgb);
// The CIEDE2000 colour difference (Sharma, Wu and Dalal 2005), with kL = kC = kH = 1.
double Ciede2000(const Lab& first, const Lab& second);

}  // namespace velmora::presentation::testing
