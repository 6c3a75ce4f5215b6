/*
 * Reads CPU time and resident memory from a process's stat and status files under /proc, and gives
 * nullopt when stat cannot be read.
 */
#include "tools/velmora-load/process_usage.hpp"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace velmora::load {

std::optional<ProcessUsage> ReadProcessUsage(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return std::nullopt;
    // The command name is in parentheses and may hold spaces: fields start after ')'.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    long long utime = 0, stime = 0;
    // Numbering starts at 3 because pid and name are fields 1 and 2. Fields 14 and 15 are clock
    // ticks: at 100 per second, 250 become 2.5 seconds.
    for (int index = 3; fields >> field; ++index) {
        if (index == 14) utime = std::stoll(field);
        if (index == 15) {
            stime = std::stoll(field);
            break;
        }
    }
    ProcessUsage usage;
    usage.CpuSeconds =
        static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    // Without a VmRSS line the memory stays 0.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) usage.ResidentKiB = std::stoll(line.substr(6));
    }
    return usage;
}

}  // namespace velmora::load
