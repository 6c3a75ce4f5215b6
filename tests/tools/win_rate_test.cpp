/*
 * Checks WilsonInterval against a table of known bounds, including no successes, only successes
 * and no trials, where the expected interval is the full range from 0 to 1.
 */
#include "tools/velmora-sim/win_rate.hpp"

#include <gtest/gtest.h>

namespace velmora::sim {
namespace {

struct IntervalCase {
    long successes;
    long trials;
    double low;
    double high;
};

// Reference values of the 95% Wilson score interval.
const IntervalCase kIntervals[] = {
    {50, 100, 0.40383, 0.59617},   {0, 10, 0.0, 0.27753}, {10, 10, 0.72247, 1.0},
    {881, 1000, 0.85946, 0.89962}, {0, 0, 0.0, 1.0},
};

TEST(WilsonIntervalTest, MatchesReferenceValues) {
    for (const IntervalCase& c : kIntervals) {
        const Interval ci = WilsonInterval(c.successes, c.trials);
        // The table is rounded to five decimals, an error of at most 0.000005, which this
        // tolerance covers.
        EXPECT_NEAR(ci.Low, c.low, 1e-5) << c.successes << "/" << c.trials;
        EXPECT_NEAR(ci.High, c.high, 1e-5) << c.successes << "/" << c.trials;
    }
}

}  // namespace
}  // namespace velmora::sim
