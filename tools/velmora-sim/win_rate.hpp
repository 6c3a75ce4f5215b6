#pragma once

namespace velmora::sim {

struct Interval {
    double Low = 0;
    double High = 0;
};

// Wilson score interval of a proportion (95% by default); [0, 1] for no trials.
Interval WilsonInterval(long successes, long trials, double z = 1.959963984540054);

}  // namespace velmora::sim
