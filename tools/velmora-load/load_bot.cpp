#include "tools/velmora-load/load_bot.hpp"

#include <nlohmann/json.hpp>

namespace velmora::load {

using nlohmann::json;

LoadBot::LoadBot(int pairId, int thinkMs, std::uint32_t seed)
    : pairId_(pairId), thinkMs_(thinkMs), random_(seed) {}

void LoadBot::Start(ClientLoop& loop, const Endpoint& endpoint, const std::string& token) {
    GameSocket::Handlers handlers;
    std::weak_ptr<LoadBot> weak = shared_from_this();
    handlers.Connected = [weak](bool ok, const std::string&) {
        auto self = weak.lock();
        if (!self) return;
        if (!ok) {
            ++self->counters_.Errors;
            return;
        }
        self->counters_.Connected = true;
        self->Queue();
    };
    handlers.Message = [weak](std::string_view text) {
        if (auto self = weak.lock()) self->OnMessage(text);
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

void LoadBot::Stop() {
    if (socket_) socket_->Close();
}

void LoadBot::Send(std::string text) {
    ++counters_.Sent;
    socket_->Send(std::move(text));
}

void LoadBot::Queue() {
    const std::string pair = "pair" + std::to_string(pairId_);
    Send(json{{"matchmaker_add",
               {{"query", "+properties.mode:one_vs_one +properties.pair:" + pair},
                {"minCount", 2},
                {"maxCount", 2},
                {"stringProperties", {{"mode", "one_vs_one"}, {"queue", "casual"}, {"pair", pair}}},
                {"numericProperties", json::object()}}}}
             .dump());
}

void LoadBot::Act(std::string text, bool isMove) {
    auto self = shared_from_this();
    auto beforeSend = [self, isMove] {
        ++self->counters_.Sent;
        if (isMove) {
            self->moveInFlight_ = true;
            self->moveSentAt_ = std::chrono::steady_clock::now();
        }
    };
    if (thinkMs_ <= 0) {
        beforeSend();
        socket_->Send(std::move(text));
        return;
    }
    std::uniform_int_distribution<int> think(thinkMs_ * 500, thinkMs_ * 1500);
    socket_->SendLater(std::chrono::microseconds(think(random_)), std::move(text), beforeSend);
}

void LoadBot::OnMessage(std::string_view text) {
    ++counters_.Received;
    const json envelope = json::parse(text, nullptr, false);
    if (!envelope.is_object()) return void(++counters_.Errors);
    if (const auto matched = envelope.find("matchmaker_matched"); matched != envelope.end()) {
        Send(json{{"match_join", {{"token", (*matched)["token"]}}}}.dump());
        return;
    }
    if (const auto joined = envelope.find("match"); joined != envelope.end()) {
        matchId_ = (*joined)["matchId"];
        color_ = (*joined)["self"]["color"];
        return;
    }
    if (envelope.contains("error")) return void(++counters_.Errors);
    const auto data = envelope.find("match_data");
    if (data == envelope.end()) return;
    const int op = (*data)["opCode"];
    const json body = json::parse((*data)["data"].get<std::string>(), nullptr, false);
    const auto envelopeFor = [&](int opCode, const std::string& payload) {
        return json{
            {"match_data_send", {{"matchId", matchId_}, {"opCode", opCode}, {"data", payload}}}}
            .dump();
    };
    switch (op) {
        case 101:
            if (body.value("started", false) && !body.value("gameOver", false) &&
                body.value("turnNumber", 0) == 0) {
                ++counters_.MatchesStarted;
            }
            break;
        case 104:
            if (body["color"] == color_) Act(envelopeFor(1, "{}"), false);
            break;
        case 102:
            if (body["color"] == color_ && !body["legalPawns"].empty()) {
                const auto& legal = body["legalPawns"];
                std::uniform_int_distribution<std::size_t> pick(0, legal.size() - 1);
                Act(envelopeFor(2, json{{"pawnIndex", legal[pick(random_)]}}.dump()), true);
            }
            break;
        case 103:
            if (body["color"] == color_ && moveInFlight_) {
                moveInFlight_ = false;
                ++counters_.Moves;
                if (measuring_) {
                    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now() - moveSentAt_);
                    latencies_.push_back(static_cast<std::uint32_t>(micros.count()));
                }
            }
            break;
        case 105:
            ++counters_.Errors;
            break;
        case 107:
            Queue();
            break;
        default:
            break;
    }
}

}  // namespace velmora::load
