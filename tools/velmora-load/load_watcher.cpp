/*
 * Keeps one socket following a player's matches by sending the same watch request again whenever
 * watching stops or is refused. Start installs the handlers and connects; the connect handler
 * sends the first request, and OnEnvelope decides from each reply whether WatchSoon must schedule
 * another.
 */
#include "tools/velmora-load/load_watcher.hpp"

#include <nlohmann/json.hpp>

#include "protocol/op_code.hpp"
#include "protocol/socket_messages.hpp"

namespace velmora::load {
namespace {

namespace envelope = networking::envelope;
using nlohmann::json;

constexpr std::chrono::seconds kWatchAgain{1};

}  // namespace

void LoadSpectator::Start(ClientLoop& loop, const Endpoint& endpoint, const std::string& token) {
    GameSocket::Handlers handlers;
    // The socket holds these handlers and this object holds the socket, so a strong pointer here
    // would keep both alive for good.
    std::weak_ptr<LoadSpectator> weak = shared_from_this();
    handlers.Connected = [weak](bool ok, const std::string&) {
        auto self = weak.lock();
        if (!self) return;
        if (!ok) return void(++self->counters_.ConnectFailed);
        self->counters_.Connected = true;
        self->socket_->Send(
            json{{envelope::kMatchWatch, {{"userId", self->playerUserId_}}}}.dump());
    };
    handlers.Message = [weak](std::string_view text) {
        auto self = weak.lock();
        if (!self) return;
        // With exceptions off, malformed text parses to a discarded value, which is not an object
        // and is dropped.
        const json message = json::parse(text, nullptr, false);
        if (message.is_object()) self->OnEnvelope(message);
    };
    handlers.Closed = [weak](const std::string&) {
        if (auto self = weak.lock()) {
            self->counters_.Connected = false;
            ++self->counters_.Disconnects;
        }
    };
    socket_ = GameSocket::Create(loop, endpoint, token, std::move(handlers));
    socket_->Connect();
}

void LoadSpectator::Stop() {
    if (socket_) socket_->Close();
}

void LoadSpectator::WatchSoon() {
    socket_->SendLater(kWatchAgain,
                       json{{envelope::kMatchWatch, {{"userId", playerUserId_}}}}.dump(), {});
}

void LoadSpectator::OnEnvelope(const json& message) {
    if (message.contains(envelope::kWatching)) {
        ++counters_.Watches;
        return;
    }
    // Every error leads to another request, but match_not_found is left out of the refusals
    // because it is the normal answer between matches.
    if (const auto error = message.find(envelope::kError); error != message.end()) {
        if (error->value("code", "") != "match_not_found") ++counters_.Refusals;
        return WatchSoon();
    }
    const auto data = message.find(envelope::kMatchData);
    if (data == message.end()) return;
    if (measuring_) ++counters_.Received;
    if (data->value("opCode", 0) == networking::ToWire(networking::OpCode::MatchEnded)) {
        WatchSoon();
    }
}

}  // namespace velmora::load
