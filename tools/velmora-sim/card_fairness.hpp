#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace velmora::sim {

// A chi-square goodness-of-fit test: the statistic, its degrees of freedom and the p-value.
struct ChiSquareTest {
    double Statistic = 0;
    int DegreesOfFreedom = 0;
    double PValue = 0;
};

// Draws through the server's card derivation: how often each value came up, and the gaps
// between sixes (1 when two sixes follow each other).
struct FairnessReport {
    std::int64_t Draws = 0;
    std::string ServerSeedHex;
    std::array<std::int64_t, 6> Counts{};
    std::vector<std::int64_t> Gaps;  // Gaps[k] = number of gaps of length k (index 0 unused)
    ChiSquareTest Values;
    ChiSquareTest SixGaps;
    int GapBins = 0;  // lengths 1 .. GapBins-1 one bin each, the last bin GapBins and longer
};

// P(X >= statistic) for a chi-square variable with `degreesOfFreedom`.
double ChiSquarePValue(double statistic, int degreesOfFreedom);
// `observed` against `expected`, bin by bin.
ChiSquareTest ChiSquare(const std::vector<double>& observed, const std::vector<double>& expected);

// Cards 1..draws of the sequence keyed by `serverSeed` (raw bytes) with no client seeds.
FairnessReport RunFairness(std::int64_t draws, const std::string& serverSeed);
void PrintFairness(std::ostream& out, const FairnessReport& report);

}  // namespace velmora::sim
