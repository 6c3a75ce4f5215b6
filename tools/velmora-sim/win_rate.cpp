/*
 * Turns a win count into a range for the underlying rate.
 */
#include "tools/velmora-sim/win_rate.hpp"

#include <algorithm>
#include <cmath>

namespace velmora::sim {

Interval WilsonInterval(long successes, long trials, double z) {
    if (trials <= 0) return {0.0, 1.0};
    const double n = static_cast<double>(trials);
    const double p = static_cast<double>(successes) / n;
    const double z2 = z * z;
    const double denominator = 1.0 + z2 / n;
    const double centre = (p + z2 / (2.0 * n)) / denominator;
    const double half = z / denominator * std::sqrt(p * (1.0 - p) / n + z2 / (4.0 * n * n));
    // Clamping keeps rounding errors from leaving the valid range; 0 of 10 gives about [0, 0.28].
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

}  // namespace velmora::sim
