/*
 * Renders one node's figures as a single metrics text. RenderNodeMetrics walks the network, hub
 * and storage figures in a fixed order, opening a family with its type and help and then adding
 * the samples that belong to it. LabelledCounter does the same for counts kept by key. Nothing is
 * kept between calls: the text is built afresh from the figures passed in.
 */
#include "server/app/node_metrics.hpp"

#include <array>

#include "server/common/metrics_text.hpp"

namespace velmora::server {
namespace {

// Writes one counter family with a sample for each key in `counts`, the key becoming the label's
// value. With no counts yet, the family is still announced but has no samples.
void LabelledCounter(MetricsText& text, std::string_view name, std::string_view help,
                     std::string_view label, const HubFigures::Counts& counts) {
    text.Family(name, "counter", help);
    for (const auto& [key, count] : counts) {
        // Samples are doubles, which hold whole counts exactly up to 2^53.
        text.Sample(name, static_cast<double>(count), MetricsText::Label(label, key));
    }
}

}  // namespace

std::string RenderNodeMetrics(const NodeFigures& figures) {
    MetricsText text;
    text.Family("velmora_open_sockets", "gauge", "Open WebSockets (realtime and voice).");
    // Both transports are samples of one family, told apart by label, so a query can sum them for
    // the total.
    text.Sample("velmora_open_sockets", static_cast<double>(figures.Net.TlsSockets),
                MetricsText::Label("transport", "tls"));
    text.Sample("velmora_open_sockets", static_cast<double>(figures.Net.PlainSockets),
                MetricsText::Label("transport", "plain"));
    text.Family("velmora_realtime_sessions", "gauge", "Realtime sockets the hub serves.");
    text.Sample("velmora_realtime_sessions", static_cast<double>(figures.RealtimeSessions));
    text.Family("velmora_running_matches", "gauge", "Matches that are not over.");
    text.Sample("velmora_running_matches", static_cast<double>(figures.RunningMatches));
    text.Family("velmora_moves_applied_total", "counter", "Pawn moves applied, bots' included.");
    text.Sample("velmora_moves_applied_total", static_cast<double>(figures.Hub.MovesApplied));
    text.Histogram("velmora_move_latency_seconds",
                   "A player's move from its arrival until its frames leave, group commit "
                   "included.",
                   figures.Hub.MoveLatency);
    LabelledCounter(text, "velmora_match_ends_total", "Matches ended, by reason.", "reason",
                    figures.Hub.MatchEnds);
    LabelledCounter(text, "velmora_socket_errors_total", "Socket errors sent, by code.", "code",
                    figures.Hub.SocketErrors);
    LabelledCounter(text, "velmora_match_errors_total", "Match errors (105) sent, by code.", "code",
                    figures.Hub.MatchErrors);
    text.Histogram("velmora_storage_commit_seconds",
                   "One storage batch's transaction, from its begin to its commit.",
                   figures.Storage.CommitLatency);
    text.Family("velmora_storage_queue_depth", "gauge", "Storage jobs waiting for a batch.");
    // A relaxed load is enough here: the number is shown by itself, and no other data is read on
    // the strength of it.
    text.Sample("velmora_storage_queue_depth",
                static_cast<double>(figures.Storage.QueueDepth.load(std::memory_order_relaxed)));
    text.Family("velmora_storage_failed_batches_total", "counter",
                "Storage batches that did not commit.");
    text.Sample("velmora_storage_failed_batches_total",
                static_cast<double>(figures.Storage.FailedBatches.load(std::memory_order_relaxed)));
    text.Family("velmora_http_responses_total", "counter",
                "HTTP answers on the players' port, by status class.");
    // The position ties a class to its counter: slot 0 of HttpAnswers is shown as 1xx and slot 3
    // as 4xx. Reordering this list would mislabel the counts, and a longer one needs as many slots
    // there.
    constexpr std::array<std::string_view, 5> kClasses{"1xx", "2xx", "3xx", "4xx", "5xx"};
    for (std::size_t i = 0; i < kClasses.size(); ++i) {
        text.Sample("velmora_http_responses_total", static_cast<double>(figures.Net.HttpAnswers[i]),
                    MetricsText::Label("class", kClasses[i]));
    }
    return text.Take();
}

}  // namespace velmora::server
