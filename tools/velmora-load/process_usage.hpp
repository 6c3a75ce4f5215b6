#pragma once

#include <cstdint>
#include <optional>

namespace velmora::load {

// CPU time and resident memory of a process, from /proc.
struct ProcessUsage {
    double CpuSeconds = 0;  // user + system
    std::int64_t ResidentKiB = 0;
};

std::optional<ProcessUsage> ReadProcessUsage(int pid);

}  // namespace velmora::load
