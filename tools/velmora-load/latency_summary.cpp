/*
 * Sorts the samples in place and reads the percentiles by rank, converting to milliseconds;
 * without samples the figures stay zero.
 */
#include "tools/velmora-load/latency_summary.hpp"

#include <algorithm>
#include <cmath>

namespace velmora::load {

LatencySummary Summarize(std::vector<std::uint32_t>& micros) {
    LatencySummary summary;
    summary.Samples = micros.size();
    if (micros.empty()) return summary;
    std::sort(micros.begin(), micros.end());
    auto at = [&](double fraction) {
        // With 10 samples, 0.5 gives rank 5, index 4, and 0.99 gives rank 10, index 9.
        const auto rank = static_cast<std::size_t>(std::ceil(fraction * micros.size()));
        return micros[std::min(micros.size() - 1, rank == 0 ? 0 : rank - 1)] / 1000.0;
    };
    summary.MedianMs = at(0.5);
    summary.P99Ms = at(0.99);
    summary.P999Ms = at(0.999);
    summary.MaxMs = micros.back() / 1000.0;
    return summary;
}

}  // namespace velmora::load
