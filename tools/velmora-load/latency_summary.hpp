#pragma once

#include <cstdint>
#include <vector>

namespace velmora::load {

struct LatencySummary {
    double MedianMs = 0;
    double P99Ms = 0;
    double P999Ms = 0;
    double MaxMs = 0;
    std::size_t Samples = 0;
};

// Percentiles (nearest rank) of samples in microseconds; sorts them.
LatencySummary Summarize(std::vector<std::uint32_t>& micros);

}  // namespace velmora::load
