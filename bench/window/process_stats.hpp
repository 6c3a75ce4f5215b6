#pragma once

#include <string>

namespace velmora::bench {

// CPU seconds of every thread of this process so far.
double ProcessCpuSeconds();
// Seconds of a steady clock.
double WallSeconds();
// A field of /proc/self/status in its own unit (kB for the memory ones), 0 when absent.
long StatusField(const std::string& name);

}  // namespace velmora::bench
