#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "server/common/latency_histogram.hpp"

namespace velmora::server {

// Writes figures in the Prometheus text exposition format (version 0.0.4): each family
// opens with its # HELP and # TYPE lines, then its samples.
class MetricsText {
  public:
    static constexpr std::string_view kContentType = "text/plain; version=0.0.4; charset=utf-8";

    // `type` is counter or gauge; a counter's name ends in _total.
    void Family(std::string_view name, std::string_view type, std::string_view help);
    // `labels` as Label() writes them, or empty.
    void Sample(std::string_view name, double value, std::string_view labels = {});
    void Histogram(std::string_view name, std::string_view help, const LatencyHistogram& figures);
    std::string Take() { return std::move(text_); }

    // key="value", the value escaped as the format asks (backslash, quote, line feed).
    static std::string Label(std::string_view key, std::string_view value);

  private:
    std::string text_;
};

}  // namespace velmora::server
