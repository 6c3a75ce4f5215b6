/*
 * Moves a group of bots through tournaments by polling the server over HTTP. A bot's callback
 * marks its seat as between matches; a polling thread then asks for the tournament status and
 * either sends the bot into its next match or registers it. Joining clears the mark, so a seat
 * that is playing is not polled.
 */
#include "tools/velmora-load/tournament_players.hpp"

#include <iostream>
#include <random>

#include "protocol/procedures.hpp"
#include "protocol/record_json.hpp"
#include "protocol/tournament_records.hpp"

namespace velmora::load {

using Clock = std::chrono::steady_clock;

TournamentPlayers::TournamentPlayers(Endpoint endpoint, std::vector<std::string> tokens,
                                     int thinkMs, int pollMs, int threads, std::uint32_t seed)
    : endpoint_(std::move(endpoint)), poll_(pollMs) {
    std::mt19937 seeds(seed);
    for (std::string& token : tokens) {
        auto seat = std::make_unique<Seat>();
        seat->Token = std::move(token);
        seat->Bot = std::make_shared<LoadBot>(0, thinkMs, seeds());
        // The callback keeps a pointer into the seat. Seats are held by unique_ptr, so their
        // addresses stay the same while the vector grows.
        seat->Bot->SetBetweenMatches(
            [flag = &seat->BetweenMatches] { flag->store(true, std::memory_order_release); });
        seats_.push_back(std::move(seat));
    }
    if (seats_.empty()) return;
    // Started last, because the pollers read the seats without a lock and the vector must not
    // change any more.
    for (int worker = 0; worker < threads; ++worker) {
        pollers_.emplace_back([this, worker, threads] { Poll(worker, threads); });
    }
}

TournamentPlayers::~TournamentPlayers() {
    StopPolling();
}

void TournamentPlayers::Connect(int index, ClientLoop& loop) {
    Seat& seat = *seats_.at(static_cast<std::size_t>(index));
    seat.Bot->Start(loop, endpoint_, seat.Token);
}

void TournamentPlayers::StopPolling() {
    stopping_ = true;
    for (auto& poller : pollers_) poller.join();
    // Leaves nothing to join on a second call, such as the one from the destructor.
    pollers_.clear();
}

std::vector<std::shared_ptr<LoadBot>> TournamentPlayers::Bots() const {
    std::vector<std::shared_ptr<LoadBot>> bots;
    for (const auto& seat : seats_) bots.push_back(seat->Bot);
    return bots;
}

// Worker `worker` of `workers` visits every workers-th seat that is due.
void TournamentPlayers::Poll(int worker, int workers) {
    HttpClient http(endpoint_);
    while (!stopping_) {
        // With 3 workers and 8 seats, worker 1 visits seats 1, 4 and 7. No seat has two workers,
        // so NextPoll and LastMatchId need no lock.
        for (std::size_t index = static_cast<std::size_t>(worker);
             index < seats_.size() && !stopping_; index += static_cast<std::size_t>(workers)) {
            Seat& seat = *seats_[index];
            if (!seat.BetweenMatches.load(std::memory_order_acquire) ||
                Clock::now() < seat.NextPoll)
                continue;
            try {
                Visit(seat, http);
            } catch (const std::exception& error) {
                ++counters_.Errors;
                std::cerr << "tournament player failed: " << error.what() << "\n";
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

HttpResult TournamentPlayers::Call(HttpClient& http, const Seat& seat, std::string_view procedure) {
    return http.Post("/v1/rpc/" + std::string(procedure), "Bearer " + seat.Token,
                     std::string(networking::kEmptyBody));
}

void TournamentPlayers::Visit(Seat& seat, HttpClient& http) {
    namespace procedure = networking::procedure;
    // Set before the request, so a failed visit also waits a full interval.
    seat.NextPoll = Clock::now() + poll_;
    ++counters_.Polls;
    const HttpResult answer = Call(http, seat, procedure::TournamentStatus::Id);
    if (answer.Status != 200) return void(++counters_.Errors);
    const auto status = networking::ParseBody<networking::TournamentStatusResponse>(answer.Body);
    // The status may still name the match just played; the comparison keeps the bot from joining
    // it again.
    if (!status.myMatchId.empty() && status.myMatchId != seat.LastMatchId) {
        seat.LastMatchId = status.myMatchId;
        // Must come before JoinMatch: a refused join sets the flag again from the socket's
        // callback, and clearing it afterwards could erase that and leave the seat unpolled.
        seat.BetweenMatches = false;
        ++counters_.GamesJoined;
        seat.Bot->JoinMatch(status.myMatchId);
        return;
    }
    if (!status.canRegister) return;
    const HttpResult registration = Call(http, seat, procedure::TournamentRegister::Id);
    if (registration.Status == 200) {
        ++counters_.Registrations;
    } else if (registration.Status == 409) {
        ++counters_.Refusals;
    } else {
        ++counters_.Errors;
    }
}

}  // namespace velmora::load
