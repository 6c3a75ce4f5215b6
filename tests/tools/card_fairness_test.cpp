/*
 * Checks the chi-square arithmetic against known probabilities and hand-made counts, then runs the
 * whole fairness simulation once to see that its totals add up.
 */
#include "tools/velmora-sim/card_fairness.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace velmora::sim {
namespace {

struct PValueCase {
    double statistic;
    int degreesOfFreedom;
    double pValue;  // from published chi-square tables, or exp(-x/2) for two degrees
};

TEST(CardFairnessTest, PValuesMatchTheChiSquareTables) {
    for (const PValueCase& c : {PValueCase{3.841459, 1, 0.05}, PValueCase{11.070498, 5, 0.05},
                                PValueCase{15.086272, 5, 0.01}, PValueCase{55.758479, 40, 0.05},
                                PValueCase{23.209251, 10, 0.01}, PValueCase{3.0, 2, std::exp(-1.5)},
                                PValueCase{0.5, 2, std::exp(-0.25)}, PValueCase{0.0, 5, 1.0}}) {
        EXPECT_NEAR(ChiSquarePValue(c.statistic, c.degreesOfFreedom), c.pValue, 1e-5)
            << c.statistic << " with " << c.degreesOfFreedom;
    }
}

TEST(CardFairnessTest, ALoadedDieFailsTheTest) {
    // The fair counts give a statistic of 24 / 100 = 0.24; the loaded ones, with 660 throws and
    // 110 expected per face, give (5 * 100 + 2500) / 110, about 27.3, on five degrees of freedom.
    const ChiSquareTest fair = ChiSquare({100, 98, 103, 101, 97, 101}, std::vector<double>(6, 100));
    const ChiSquareTest loaded =
        ChiSquare({100, 100, 100, 100, 100, 160}, std::vector<double>(6, 110));
    EXPECT_GT(fair.PValue, 0.9);
    EXPECT_LT(loaded.PValue, 1e-4);
    EXPECT_EQ(loaded.DegreesOfFreedom, 5);
}

TEST(CardFairnessTest, EveryDrawAndEveryGapBetweenSixesIsCounted) {
    const FairnessReport report = RunFairness(60000, std::string(32, '\x07'));
    EXPECT_EQ(std::accumulate(report.Counts.begin(), report.Counts.end(), std::int64_t{0}), 60000);
    // A gap lies between two sixes, so n sixes leave n - 1 gaps: what comes before the first and
    // after the last is not counted.
    EXPECT_EQ(std::accumulate(report.Gaps.begin(), report.Gaps.end(), std::int64_t{0}),
              report.Counts[5] - 1);
    EXPECT_EQ(report.SixGaps.DegreesOfFreedom, report.GapBins - 1);
    EXPECT_GT(report.GapBins, 20);
}

}  // namespace
}  // namespace velmora::sim
