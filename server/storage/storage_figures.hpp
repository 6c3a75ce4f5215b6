#pragma once

#include <atomic>
#include <cstdint>

#include "server/common/latency_histogram.hpp"

namespace velmora::server {

// What the storage thread shows of itself, written there and read from any thread.
struct StorageFigures {
    // Jobs queued and not yet taken into a batch.
    std::atomic<std::int64_t> QueueDepth{0};
    // One batch's transaction, from its begin to its commit (or its failure).
    LatencyHistogram CommitLatency;
    std::atomic<std::uint64_t> FailedBatches{0};
};

}  // namespace velmora::server
