#pragma once

#include <cstddef>
#include <string>

#include "server/match/hub_figures.hpp"
#include "server/net/net_figures.hpp"
#include "server/storage/storage_figures.hpp"

namespace velmora::server {

// Everything one node shows an operator, read on the network thread.
struct NodeFigures {
    const NetFigures& Net;
    const HubFigures& Hub;
    const StorageFigures& Storage;
    std::size_t RunningMatches = 0;
    std::size_t RealtimeSessions = 0;
};

// The figures in the Prometheus text format (docs/operations.md lists them).
std::string RenderNodeMetrics(const NodeFigures& figures);

}  // namespace velmora::server
