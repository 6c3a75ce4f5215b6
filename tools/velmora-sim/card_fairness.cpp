/*
 * Tests whether the match card derivation behaves like a fair six-sided draw. RunFairness draws
 * the cards in one pass, counting values and the distances between sixes, then gives both tallies
 * to ChiSquare, which gets its p-value from the incomplete gamma function. The first test checks
 * how often values occur, the second whether sixes come independently of each other. PrintFairness
 * formats the finished report and computes only the shares of the values.
 */
#include "tools/velmora-sim/card_fairness.hpp"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "protocol/card_sequence/card_sequence.hpp"

namespace velmora::sim {
namespace {

// The regularized upper incomplete gamma function Q(a, x): a series below a + 1, a
// continued fraction (modified Lentz) above.
double UpperGamma(double a, double x) {
    // A statistic of 0 is a perfect fit with p = 1; returning here also keeps log away from 0.
    if (x <= 0) return 1;
    // Working in logarithms keeps x^a and gamma(a) from overflowing for large a.
    const double logPrefix = -x + a * std::log(x) - std::lgamma(a);
    if (x < a + 1) {
        double term = 1 / a;
        double sum = term;
        for (int n = 1; n < 10000 && std::abs(term) > std::abs(sum) * 1e-15; ++n) {
            term *= x / (a + n);
            sum += term;
        }
        // The series yields the lower function P, and Q is 1 - P.
        return 1 - sum * std::exp(logPrefix);
    }
    constexpr double kTiny =
        std::numeric_limits<double>::min() / std::numeric_limits<double>::epsilon();
    double b = x + 1 - a;
    double c = 1 / kTiny;
    double d = 1 / b;
    double h = d;
    for (int i = 1; i < 10000; ++i) {
        const double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        // A denominator of almost zero is replaced by a tiny number, so the divisions stay finite.
        if (std::abs(d) < kTiny) d = kTiny;
        c = b + an / c;
        if (std::abs(c) < kTiny) c = kTiny;
        d = 1 / d;
        const double step = d * c;
        h *= step;
        if (std::abs(step - 1) < 1e-15) break;
    }
    return std::exp(logPrefix) * h;
}

}  // namespace

double ChiSquarePValue(double statistic, int degreesOfFreedom) {
    // A chi-square variable with k degrees of freedom is a gamma variable of shape k/2 and scale
    // 2, hence the halves. Statistic 2 with 2 degrees gives Q(1, 1) = 1/e, about 0.368.
    return UpperGamma(degreesOfFreedom / 2.0, statistic / 2.0);
}

ChiSquareTest ChiSquare(const std::vector<double>& observed, const std::vector<double>& expected) {
    ChiSquareTest test;
    for (std::size_t i = 0; i < observed.size(); ++i) {
        const double diff = observed[i] - expected[i];
        // `expected` needs as many bins as `observed`, none of them zero.
        test.Statistic += diff * diff / expected[i];
    }
    // One degree is lost because both sides have the same total.
    test.DegreesOfFreedom = static_cast<int>(observed.size()) - 1;
    test.PValue = ChiSquarePValue(test.Statistic, test.DegreesOfFreedom);
    return test;
}

FairnessReport RunFairness(std::int64_t draws, const std::string& serverSeed) {
    FairnessReport report;
    report.Draws = draws;
    report.ServerSeedHex = networking::CardSequence::ToHex(serverSeed);
    report.Gaps.assign(2, 0);
    const networking::CardSequence sequence(serverSeed, {});
    // 0 means no six yet, as card numbers start at 1. The stretches before the first six and after
    // the last are not counted as gaps.
    std::int64_t lastSix = 0;
    for (std::int64_t number = 1; number <= draws; ++number) {
        const int card = sequence.Card(number);
        ++report.Counts[card - 1];
        if (card != 6) continue;
        if (lastSix > 0) {
            const auto gap = static_cast<std::size_t>(number - lastSix);
            if (gap >= report.Gaps.size()) report.Gaps.resize(gap + 1, 0);
            ++report.Gaps[gap];
        }
        lastSix = number;
    }

    std::vector<double> observed(report.Counts.begin(), report.Counts.end());
    report.Values = ChiSquare(observed, std::vector<double>(6, draws / 6.0));

    // Gap k has probability (5/6)^(k-1) / 6. Lengths get a bin of their own while one is
    // expected at least five times; the rest share the last bin.
    std::int64_t gaps = 0;
    for (std::int64_t count : report.Gaps) gaps += count;
    std::vector<double> gapObserved;
    std::vector<double> gapExpected;
    double tail = 1;  // P(gap >= k)
    for (std::size_t k = 1;; ++k) {
        const double p = tail / 6;
        // Binning stops once this length, or everything beyond it, is expected fewer than five
        // times. With 60 gaps, lengths 1 to 4 expect 10, 8.3, 6.9 and 5.8; length 5 would expect
        // 4.8, so the last bin is 5 and longer with 28.9. With 1 to 29 gaps there is a single bin,
        // and p is 1.
        if (gaps * p < 5 || gaps * (tail - p) < 5) {
            double rest = 0;
            for (std::size_t j = k; j < report.Gaps.size(); ++j) rest += report.Gaps[j];
            gapObserved.push_back(rest);
            gapExpected.push_back(gaps * tail);
            report.GapBins = static_cast<int>(k);
            break;
        }
        // A length beyond the longest gap seen has no entry in Gaps and counts as zero.
        gapObserved.push_back(k < report.Gaps.size() ? report.Gaps[k] : 0);
        gapExpected.push_back(gaps * p);
        tail -= p;
    }
    report.SixGaps = ChiSquare(gapObserved, gapExpected);
    return report;
}

void PrintFairness(std::ostream& out, const FairnessReport& report) {
    out << fmt::format("{} cards drawn through the match card derivation (server seed {})\n",
                       report.Draws, report.ServerSeedHex);
    for (int value = 1; value <= 6; ++value) {
        out << fmt::format("  {}: {} ({:.4f})\n", value, report.Counts[value - 1],
                           static_cast<double>(report.Counts[value - 1]) / report.Draws);
    }
    out << fmt::format("values:          chi-square {:.3f}, {} degrees of freedom, p = {:.4f}\n",
                       report.Values.Statistic, report.Values.DegreesOfFreedom,
                       report.Values.PValue);
    out << fmt::format(
        "gaps between sixes (lengths 1 to {}, and {} or more): chi-square {:.3f}, {} degrees of "
        "freedom, p = {:.4f}\n",
        report.GapBins - 1, report.GapBins, report.SixGaps.Statistic,
        report.SixGaps.DegreesOfFreedom, report.SixGaps.PValue);
}

}  // namespace velmora::sim
