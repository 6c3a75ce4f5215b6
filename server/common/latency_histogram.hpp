#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace velmora::server {

// A latency histogram over fixed buckets, cheap enough for every move: one relaxed atomic
// add per bucket, sum and count, no allocation. Any thread may record and any may read; a
// reader sees each figure whole, not the three as one snapshot.
class LatencyHistogram {
  public:
    // The upper bounds of the buckets, in seconds; the last bucket (+Inf) is implicit.
    static constexpr std::array<double, 12> kBounds{0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                    0.05,   0.1,   0.25,   0.5,   1.0,  2.5};

    void Record(std::chrono::nanoseconds elapsed) {
        const double seconds = std::chrono::duration<double>(elapsed).count();
        std::size_t bucket = 0;
        while (bucket < kBounds.size() && seconds > kBounds[bucket]) ++bucket;
        counts_[bucket].fetch_add(1, std::memory_order_relaxed);
        sumNanoseconds_.fetch_add(static_cast<std::uint64_t>(elapsed.count()),
                                  std::memory_order_relaxed);
    }

    // The records that fell at or below kBounds[bucket] (bucket == kBounds.size(): all).
    std::uint64_t CountAtMost(std::size_t bucket) const {
        std::uint64_t total = 0;
        for (std::size_t i = 0; i <= bucket; ++i)
            total += counts_[i].load(std::memory_order_relaxed);
        return total;
    }
    std::uint64_t Count() const { return CountAtMost(kBounds.size()); }
    double SumSeconds() const {
        return static_cast<double>(sumNanoseconds_.load(std::memory_order_relaxed)) / 1e9;
    }

  private:
    std::array<std::atomic<std::uint64_t>, kBounds.size() + 1> counts_{};
    std::atomic<std::uint64_t> sumNanoseconds_{0};
};

}  // namespace velmora::server
