/*
 * Appends metric families to one text buffer, which Take hands over. A caller writes Family before
 * its samples; Histogram does both itself, turning per-bucket counts into the cumulative ones the
 * format wants. Number renders the sample values, and Label builds the label pairs that Sample
 * puts in braces unchanged.
 */
#include "server/common/metrics_text.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace velmora::server {
namespace {

// Integers as integers, the rest in the shortest form that reads back the same.
std::string Number(double value) {
    // printf would write inf, where the format expects +Inf or -Inf.
    if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
    char buffer[32];
    // Below 1e15 a whole number has at most 15 digits, which fits the buffer with its sign: 3.0
    // gives 3.
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
        return buffer;
    }
    // Tries ever more digits until the text reads back the same: 0.0025 fails with one digit and
    // stops at two. 17 digits are enough for any finite double.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
        if (std::strtod(buffer, nullptr) == value) break;
    }
    return buffer;
}

}  // namespace

void MetricsText::Family(std::string_view name, std::string_view type, std::string_view help) {
    text_.append("# HELP ").append(name).append(" ").append(help).append("\n");
    text_.append("# TYPE ").append(name).append(" ").append(type).append("\n");
}

void MetricsText::Sample(std::string_view name, double value, std::string_view labels) {
    text_.append(name);
    if (!labels.empty()) text_.append("{").append(labels).append("}");
    text_.append(" ").append(Number(value)).append("\n");
}

void MetricsText::Histogram(std::string_view name, std::string_view help,
                            const LatencyHistogram& figures) {
    Family(name, "histogram", help);
    const std::string bucket = std::string(name) + "_bucket";
    // CountAtMost sums from bucket 0, so each line includes the smaller buckets: stored counts of
    // 2, 3 and 1 come out as 2, 5 and 6.
    for (std::size_t i = 0; i < LatencyHistogram::kBounds.size(); ++i) {
        Sample(bucket, static_cast<double>(figures.CountAtMost(i)),
               Label("le", Number(LatencyHistogram::kBounds[i])));
    }
    // One reading serves both the +Inf bucket and _count, so the two agree even while other
    // threads record.
    const std::uint64_t count = figures.Count();
    Sample(bucket, static_cast<double>(count), Label("le", "+Inf"));
    Sample(std::string(name) + "_sum", figures.SumSeconds());
    Sample(std::string(name) + "_count", static_cast<double>(count));
}

std::string MetricsText::Label(std::string_view key, std::string_view value) {
    std::string label(key);
    label += "=\"";
    for (const char c : value) {
        if (c == '\\' || c == '"') {
            label += '\\';
            label += c;
        } else if (c == '\n') {
            label += "\\n";
        } else {
            label += c;
        }
    }
    label += '"';
    return label;
}

}  // namespace velmora::server
