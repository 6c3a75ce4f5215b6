/*
 * Reads kernel clocks and the process status text for the benchmark; both clocks share one
 * conversion to seconds.
 */
#include "bench/window/process_stats.hpp"

#include <ctime>
#include <fstream>

namespace velmora::bench {

namespace {
double Seconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
}  // namespace

double ProcessCpuSeconds() {
    return Seconds(CLOCK_PROCESS_CPUTIME_ID);
}

double WallSeconds() {
    return Seconds(CLOCK_MONOTONIC);
}

long StatusField(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = name + ":";
    while (std::getline(status, line)) {
        // The colon and the match at position 0 rule out longer names; stol skips the padding and
        // stops before the unit.
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    }
    return 0;
}

}  // namespace velmora::bench
