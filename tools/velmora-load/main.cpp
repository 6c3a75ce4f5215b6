/*
 * Puts load on a server and prints one line of figures. The command line fills Options, which
 * selects one of two runs. RunHttp times repeated HTTP calls from a fixed number of threads.
 * RunPlay signs in its accounts, makes spectators friends of their players, opens the sockets over
 * a ramp, and compares counter snapshots from the two ends of the measured window. Both share
 * OnWorkers for parallel HTTP work, and both stop their threads before reading results that those
 * threads write without a lock.
 */
#include <CLI/CLI.hpp>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "protocol/procedures.hpp"
#include "protocol/session_records.hpp"
#include "tools/velmora-load/game_client.hpp"
#include "tools/velmora-load/latency_summary.hpp"
#include "tools/velmora-load/load_bot.hpp"
#include "tools/velmora-load/load_watcher.hpp"
#include "tools/velmora-load/process_usage.hpp"
#include "tools/velmora-load/server_key.hpp"
#include "tools/velmora-load/tournament_players.hpp"

namespace {

using namespace velmora::load;
namespace networking = velmora::networking;
using Clock = std::chrono::steady_clock;

// Settings for every mode in one place; the initial values here are the command line defaults,
// since main binds its options directly to these fields.
struct Options {
    Endpoint Server;
    std::string ServerKey = "tesqmib-rawol-x4hj";
    std::string Mode = "play";
    int Matches = 100;
    double Duration = 20;
    double Ramp = 10;
    int ThinkMs = 0;
    int ChatSeconds = 0;
    int SurrenderAfter = 0;
    bool Idle = false;
    int TournamentPlayers = 0;
    int TournamentPollMs = 3000;
    int Spectators = 0;       // per watched match
    int WatchedMatches = -1;  // matches with spectators; every match when negative
    int Threads = 4;
    // Also sets the number of polling threads for tournament players.
    int Concurrency = 16;
    std::string Procedure{networking::procedure::ProfileGet::Id};
    // 0 leaves the CPU and memory figures out of the summary.
    int ServerPid = 0;
};

// Two random numbers joined as text. The result goes into every device id, so that runs do not
// share accounts except by an unlikely collision.
std::string RunId() {
    std::random_device random;
    return std::to_string(random()) + std::to_string(random());
}

// Returns the whole session because RunPlay needs the user id as well as the token. Any status but
// 200 throws, which ends the calling worker in OnWorkers.
networking::SessionResponse AuthenticateSession(HttpClient& http, const Options& options,
                                                const std::string& device) {
    const auto result =
        http.Post("/v1/account/authenticate/device", ServerKeyAuthorization(options.ServerKey),
                  nlohmann::json{{"id", device}}.dump());
    if (result.Status != 200) throw std::runtime_error("authentication failed: " + result.Body);
    return networking::ParseBody<networking::SessionResponse>(result.Body);
}

std::string Authenticate(HttpClient& http, const Options& options, const std::string& device) {
    return AuthenticateSession(http, options, device).token;
}

// Friend requests both ways between a player and its spectators (the player names them in
// calls of 32).
void MakeFriends(HttpClient& http, const networking::SessionResponse& player,
                 const std::vector<networking::SessionResponse>& friends) {
    auto befriend = [&](const std::string& token, const nlohmann::json& ids) {
        const auto result =
            http.Post("/v1/friend", "Bearer " + token, nlohmann::json{{"ids", ids}}.dump());
        if (result.Status != 200) throw std::runtime_error("friend request failed: " + result.Body);
    };
    nlohmann::json ids = nlohmann::json::array();
    for (const auto& spectator : friends) {
        // The braces make a JSON array of one id, the same shape as the batches sent for the
        // player.
        befriend(spectator.token, {player.userId});
        ids.push_back(spectator.userId);
        // The exchange passes on the full batch and leaves an empty array behind, so the call
        // after the loop sends only the rest: 70 spectators give calls of 32, 32 and 6.
        if (ids.size() == 32) befriend(player.token, std::exchange(ids, nlohmann::json::array()));
    }
    if (!ids.empty()) befriend(player.token, ids);
}

// Runs `work(worker, http)` on `count` threads until it returns false; returns the calls made.
std::uint64_t OnWorkers(
    const Options& options, int count,
    const std::function<bool(int, HttpClient&, std::atomic<std::uint64_t>&)>& work,
    std::atomic<std::uint64_t>& errors) {
    // Counts only the calls of `work` that returned true, so the final one that merely says "stop"
    // is not included.
    std::atomic<std::uint64_t> calls{0};
    std::vector<std::thread> workers;
    for (int worker = 0; worker < count; ++worker) {
        workers.emplace_back([&, worker] {
            // Each thread has a client of its own, so `work` can use it without locking.
            HttpClient http(options.Server);
            try {
                while (work(worker, http, errors)) ++calls;
            } catch (const std::exception& error) {
                // An exception ends this worker alone; the others go on, and the failure shows up
                // in the caller's error count.
                ++errors;
                std::cerr << "worker failed: " << error.what() << "\n";
            }
        });
    }
    for (auto& worker : workers) worker.join();
    return calls;
}

// Returns text with a leading space, ready to append to the summary, or nothing when no process
// was named or either reading failed. CPU is relative to one core: 30 CPU seconds over 20 seconds
// print as 150.0. Memory is the value at the end, not the growth.
std::string UsageFields(const Options& options, std::optional<ProcessUsage> start, double seconds) {
    if (options.ServerPid == 0 || !start) return "";
    const auto end = ReadProcessUsage(options.ServerPid);
    if (!end) return "";
    char text[128];
    std::snprintf(text, sizeof text, " server_cpu_pct=%.1f server_rss_mib=%.1f",
                  100.0 * (end->CpuSeconds - start->CpuSeconds) / seconds,
                  static_cast<double>(end->ResidentKiB) / 1024.0);
    return text;
}

int RunHttp(const Options& options) {
    const std::string run = RunId();
    std::atomic<std::uint64_t> errors{0};
    std::vector<std::string> tokens(static_cast<std::size_t>(options.Concurrency));
    // Each worker signs in once and stops by returning false. It writes only its own slot, and
    // OnWorkers joins the threads before returning, so the tokens need no lock. Doing this before
    // the clock starts keeps the sign-ins out of the measured rate.
    if (options.Mode == "rpc") {
        OnWorkers(
            options, options.Concurrency,
            [&](int worker, HttpClient& http, auto&) {
                tokens[static_cast<std::size_t>(worker)] =
                    Authenticate(http, options, "load-rpc-" + run + "-" + std::to_string(worker));
                return false;
            },
            errors);
    }
    const auto usage = options.ServerPid ? ReadProcessUsage(options.ServerPid) : std::nullopt;
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::duration<double>(options.Duration);
    // Shared by all workers, so every authentication uses a device id not used before in this run.
    std::atomic<std::uint64_t> counter{0};
    const std::uint64_t calls = OnWorkers(
        options, options.Concurrency,
        [&](int worker, HttpClient& http, std::atomic<std::uint64_t>& failures) {
            // The deadline is checked only between calls, so a call already under way is completed
            // and counted.
            if (Clock::now() >= deadline) return false;
            HttpResult result;
            if (options.Mode == "auth") {
                result = http.Post(
                    "/v1/account/authenticate/device", ServerKeyAuthorization(options.ServerKey),
                    nlohmann::json{{"id", "load-auth-" + run + "-" + std::to_string(counter++)}}
                        .dump());
            } else {
                result = http.Post("/v1/rpc/" + options.Procedure,
                                   "Bearer " + tokens[static_cast<std::size_t>(worker)],
                                   std::string(networking::kEmptyBody));
            }
            // A failed call still counts as a call; calls_per_s therefore includes the failures
            // that errors reports.
            if (result.Status != 200) ++failures;
            return true;
        },
        errors);
    // Real elapsed time, not options.Duration, because the last calls may end after the deadline
    // and are part of `calls`.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf(
        "mode=%s procedure=%s tls=%d concurrency=%d duration_s=%.1f calls=%llu "
        "calls_per_s=%.0f errors=%llu%s\n",
        options.Mode.c_str(), options.Mode == "rpc" ? options.Procedure.c_str() : "-",
        options.Server.Tls ? 1 : 0, options.Concurrency, seconds,
        static_cast<unsigned long long>(calls), static_cast<double>(calls) / seconds,
        static_cast<unsigned long long>(errors.load()),
        UsageFields(options, usage, seconds).c_str());
    return 0;
}

// Plain sums of the bots' atomic counters at one moment, so that two of them can be subtracted.
struct Totals {
    std::uint64_t Sent = 0, Received = 0, Moves = 0, Errors = 0, Disconnects = 0, Started = 0,
                  Ended = 0, Connected = 0;
};

// Reads the counters one by one while the bots may still be running, so the fields can be slightly
// out of step with each other. Connected differs from the rest: it is the number of bots connected
// now, not a running count.
Totals Sum(const std::vector<std::shared_ptr<LoadBot>>& bots) {
    Totals t;
    for (const auto& bot : bots) {
        auto& c = bot->Counters();
        t.Sent += c.Sent;
        t.Received += c.Received;
        t.Moves += c.Moves;
        t.Errors += c.Errors;
        t.Disconnects += c.Disconnects;
        t.Started += c.MatchesStarted;
        t.Ended += c.MatchesEnded;
        t.Connected += c.Connected ? 1 : 0;
    }
    return t;
}

// RunPlay unpacks this by position. All fields have the same type, so a changed order would
// compile and print figures under the wrong names.
struct SpectatorTotals {
    std::uint64_t Frames = 0, Watches = 0, Refusals = 0, Connected = 0, Disconnects = 0, Failed = 0;
};

SpectatorTotals Sum(const std::vector<std::shared_ptr<LoadSpectator>>& spectators) {
    SpectatorTotals t;
    for (const auto& spectator : spectators) {
        auto& c = spectator->Counters();
        t.Frames += c.Received;
        t.Watches += c.Watches;
        t.Refusals += c.Refusals;
        t.Connected += c.Connected ? 1 : 0;
        t.Disconnects += c.Disconnects;
        t.Failed += c.ConnectFailed;
    }
    return t;
}

// Accounts share one index range: first two players per match, then the tournament players, then
// the spectators grouped by pair. With 100 matches, 10 tournament players and 2 spectators for
// each of 5 watched matches, players are 0 to 199, tournament players 200 to 209 and spectators
// 210 to 219. Everything below finds its accounts by this layout.
int RunPlay(const Options& options) {
    const std::string run = RunId();
    const int players = options.Matches * 2;
    const int everyone = players + options.TournamentPlayers;
    // Without spectators nothing is watched; a negative setting means every match, and a larger
    // one is cut to the number of matches, so that a watched pair always exists.
    const int watched = options.Spectators <= 0 ? 0
                        : options.WatchedMatches < 0
                            ? options.Matches
                            : std::min(options.WatchedMatches, options.Matches);
    const int spectatorCount = watched * std::max(options.Spectators, 0);
    std::vector<networking::SessionResponse> sessions(
        static_cast<std::size_t>(everyone + spectatorCount));
    std::atomic<int> next{0};
    std::atomic<std::uint64_t> errors{0};
    OnWorkers(
        options, options.Concurrency,
        [&](int, HttpClient& http, auto&) {
            // Each worker takes a different index and writes only that element of a vector already
            // at full size, so the writes need no lock.
            const int index = next++;
            if (index >= everyone + spectatorCount) return false;
            sessions[static_cast<std::size_t>(index)] = AuthenticateSession(
                http, options, "load-play-" + run + "-" + std::to_string(index));
            return true;
        },
        errors);
    // Spectators are left out, since they take their tokens straight from `sessions`. The order is
    // kept, so an index means the same account in both.
    std::vector<std::string> tokens;
    for (int index = 0; index < everyone; ++index) {
        tokens.push_back(sessions[static_cast<std::size_t>(index)].token);
    }
    // Spectators of the first `watched` pairs, friends of the pair's first player.
    auto spectatorsOf = [&](int pair) {
        // In the layout example above, pair 3 starts at 210 + 3 * 2 = 216 and gets accounts 216
        // and 217.
        const auto first = sessions.begin() + everyone + pair * options.Spectators;
        return std::vector<networking::SessionResponse>(first, first + options.Spectators);
    };
    // The counter can be reused for pairs because OnWorkers has joined every thread that was
    // reading it.
    next = 0;
    OnWorkers(
        options, options.Concurrency,
        [&](int, HttpClient& http, auto&) {
            const int pair = next++;
            if (pair >= watched) return false;
            MakeFriends(http, sessions[static_cast<std::size_t>(pair * 2)], spectatorsOf(pair));
            return true;
        },
        errors);

    // Declared outside the block because the latency samples are read after the client loop is
    // gone.
    std::vector<std::shared_ptr<LoadBot>> bots;
    {
        ClientLoop loop(options.Threads);
        // The fixed seed hands out the same sequence of bot seeds on every run, which keeps the
        // bots' random choices comparable.
        std::mt19937 seeds(12345);
        // Declared after the loop and so destroyed before it. Its polling threads start here, but
        // they skip a seat until its bot reports that it is between matches.
        TournamentPlayers tournaments(options.Server, {tokens.begin() + players, tokens.end()},
                                      options.ThinkMs, options.TournamentPollMs,
                                      options.Concurrency, 54321);
        const auto rampStart = Clock::now();
        // Tournament players connect evenly between the others, all over the ramp-up.
        int tournamentConnected = 0;
        for (int index = 0; index < everyone; ++index) {
            // Connects a tournament player whenever its proportional share goes up by one. With 10
            // players in all and 2 of them in tournaments, index 4 gives 5 * 2 / 10 = 1 and index
            // 9 gives 2, so those two places go to tournament players. The cast keeps the product
            // from overflowing an int.
            if (static_cast<long long>(index + 1) * options.TournamentPlayers / everyone >
                tournamentConnected) {
                tournaments.Connect(tournamentConnected++, loop);
            } else {
                // Taking away the tournament players connected so far leaves no gaps: in that
                // example index 5 becomes player 4.
                const int player = index - tournamentConnected;
                // Neighbours form a pair: players 4 and 5 both get pair id 2. The friendships made
                // earlier rely on this, as they use account pair * 2 as the first player.
                auto bot = std::make_shared<LoadBot>(player / 2, options.ThinkMs, seeds(),
                                                     options.ChatSeconds);
                bot->SetSurrenderAfter(options.SurrenderAfter);
                // An empty callback takes the place of queueing, so the bot connects and then
                // never looks for a match.
                if (options.Idle) bot->SetBetweenMatches([] {});
                bot->Start(loop, options.Server, tokens[static_cast<std::size_t>(player)]);
                bots.push_back(bot);
            }
            // Counted from the start of the ramp rather than from the last connection, so a slow
            // start does not push back the later ones. With a ramp of 10 seconds and 200 players,
            // the first wait ends at 0.05 seconds and the last at 10.
            const auto due =
                rampStart + std::chrono::duration<double>(options.Ramp * (index + 1) / everyone);
            std::this_thread::sleep_until(due);
        }
        // From here on tournament bots are measured, stopped and released together with the
        // others, and their moves count in the same totals.
        for (auto& bot : tournaments.Bots()) bots.push_back(bot);
        // Spectators connect over a ramp of their own, once the players are in.
        std::vector<std::shared_ptr<LoadSpectator>> spectators;
        const auto spectatorRamp = Clock::now();
        for (int pair = 0; pair < watched; ++pair) {
            for (const auto& session : spectatorsOf(pair)) {
                auto spectator = std::make_shared<LoadSpectator>(
                    sessions[static_cast<std::size_t>(pair * 2)].userId);
                spectator->Start(loop, options.Server, session.token);
                spectators.push_back(spectator);
                // The new spectator is already in the vector, so the last wait ends exactly at the
                // full ramp. With 10 seconds and 20 spectators, the wait after the third ends at
                // 1.5 seconds.
                std::this_thread::sleep_until(
                    spectatorRamp +
                    std::chrono::duration<double>(
                        options.Ramp * static_cast<double>(spectators.size()) / spectatorCount));
            }
        }
        auto& played = tournaments.Counters();
        // Spectators ask again every second until their player's match has started.
        std::this_thread::sleep_for(std::chrono::milliseconds(spectators.empty() ? 500 : 2500));
        for (auto& bot : bots) bot->SetMeasuring(true);
        for (auto& spectator : spectators) spectator->SetMeasuring(true);
        const auto usage = options.ServerPid ? ReadProcessUsage(options.ServerPid) : std::nullopt;
        // These counters have been running since the bots connected, so rates need a snapshot from
        // each end of the window.
        const Totals before = Sum(bots);
        const std::uint64_t pollsBefore = played.Polls, joinedBefore = played.GamesJoined;
        const auto start = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(options.Duration));
        const Totals after = Sum(bots);
        // Needs no earlier snapshot: frames are counted only while measuring, and the other fields
        // are reported as totals. It is taken before measuring is switched off.
        const SpectatorTotals watching = Sum(spectators);
        const std::uint64_t pollsAfter = played.Polls, joinedAfter = played.GamesJoined;
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        for (auto& bot : bots) bot->SetMeasuring(false);
        for (auto& spectator : spectators) spectator->SetMeasuring(false);
        // Reads the process before anything is stopped, which keeps the cost of closing the
        // sockets out of the CPU figure.
        const std::string usageText = UsageFields(options, usage, seconds);
        // Comes first because it waits for the polling threads; after it, none of them can send a
        // bot into a match while the bots are being stopped.
        tournaments.StopPolling();
        for (auto& bot : bots) bot->Stop();
        for (auto& spectator : spectators) spectator->Stop();
        // The loop still runs during this pause, which gives the closes time to go through before
        // it is stopped.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));

        std::printf(
            "matches=%d connections=%llu think_ms=%d chat_s=%d tls=%d duration_s=%.1f "
            "matches_started=%llu ",
            options.Matches, static_cast<unsigned long long>(after.Connected), options.ThinkMs,
            options.ChatSeconds, options.Server.Tls ? 1 : 0, seconds,
            static_cast<unsigned long long>(after.Started));
        // The rates use the difference between the snapshots, while errors and disconnects are
        // totals since the start; errors also include those of the set-up calls. Disconnects were
        // read before Stop, so closes made by this tool are not among them. If the bots received
        // 4000 ends in 20 seconds, match_ends_per_s is 100.
        std::printf(
            "sent_per_s=%.0f received_per_s=%.0f moves_per_s=%.0f errors=%llu "
            "disconnects=%llu match_ends_per_s=%.0f%s",
            (after.Sent - before.Sent) / seconds, (after.Received - before.Received) / seconds,
            (after.Moves - before.Moves) / seconds,
            static_cast<unsigned long long>(after.Errors + errors.load()),
            static_cast<unsigned long long>(after.Disconnects),
            // Both seats of a match receive its end.
            (after.Ended - before.Ended) / 2.0 / seconds, usageText.c_str());
        if (!spectators.empty()) {
            const auto [frames, watches, refusals, connected, lost, failed] = watching;
            std::printf(
                " spectators_per_match=%d watched_matches=%d spectator_connections=%llu "
                "spectator_frames_per_s=%.0f spectator_watches=%llu spectator_refusals=%llu "
                "spectator_disconnects=%llu spectator_connect_failures=%llu",
                options.Spectators, watched, static_cast<unsigned long long>(connected),
                static_cast<double>(frames) / seconds, static_cast<unsigned long long>(watches),
                static_cast<unsigned long long>(refusals), static_cast<unsigned long long>(lost),
                static_cast<unsigned long long>(failed));
        }
        // Polls and joined games cover the measured window only; registrations, refusals and
        // errors are totals since the start.
        if (options.TournamentPlayers > 0) {
            std::printf(
                " tournament_players=%d tournament_polls_per_s=%.0f tournament_games_joined=%llu "
                "tournament_registrations=%llu tournament_refusals=%llu tournament_errors=%llu",
                options.TournamentPlayers, (pollsAfter - pollsBefore) / seconds,
                static_cast<unsigned long long>(joinedAfter - joinedBefore),
                static_cast<unsigned long long>(played.Registrations.load()),
                static_cast<unsigned long long>(played.Refusals.load()),
                static_cast<unsigned long long>(played.Errors.load()));
        }
        // With the threads stopped the samples are safe to read, and the sockets go
        // while their loop still exists.
        loop.Stop();
        // The bots themselves live on past this block, so their sockets have to be dropped
        // explicitly here.
        for (auto& bot : bots) bot->Release();
        for (auto& spectator : spectators) spectator->Release();
    }
    // All samples are merged before summarizing, because percentiles of single bots cannot be
    // combined into one for the whole run.
    std::vector<std::uint32_t> latencies;
    for (auto& bot : bots) {
        auto& samples = bot->Latencies();
        latencies.insert(latencies.end(), samples.begin(), samples.end());
    }
    const LatencySummary summary = Summarize(latencies);
    std::printf(
        " latency_samples=%zu latency_p50_ms=%.2f latency_p99_ms=%.2f "
        "latency_p999_ms=%.2f latency_max_ms=%.2f\n",
        summary.Samples, summary.MedianMs, summary.P99Ms, summary.P999Ms, summary.MaxMs);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    CLI::App cli{
        "velmora-load: concurrent bot matches, device authentications or remote "
        "procedures against a velmora-server; prints one key=value summary line"};
    cli.add_option("--host", options.Server.Host, "server address");
    cli.add_option("--port", options.Server.Port, "server port");
    cli.add_option("--ca", options.Server.CaFile, "certificate to trust (the server's)");
    cli.add_option("--server-name", options.Server.ServerName, "name the certificate carries");
    bool plain = false;
    cli.add_flag("--plain", plain, "plain WebSocket and HTTP instead of TLS");
    cli.add_flag("--idle", options.Idle,
                 "the sockets connect and stay quiet: no search, no match (play)");
    cli.add_option("--server-key", options.ServerKey, "server key");
    // Restricting the values here lets the code below treat anything that is not "play" as one of
    // the two HTTP modes.
    cli.add_option("--mode", options.Mode, "play, auth or rpc")
        ->check(CLI::IsMember({"play", "auth", "rpc"}));
    cli.add_option("--matches", options.Matches, "concurrent two-player matches (play)");
    cli.add_option("--duration", options.Duration, "seconds measured");
    cli.add_option("--ramp", options.Ramp, "seconds to open the connections (play)");
    cli.add_option("--chat-seconds", options.ChatSeconds,
                   "every player also sends a chat line this often in its matches; 0 never");
    cli.add_option("--tournament-players", options.TournamentPlayers,
                   "players who also play knockout tournaments (play)");
    cli.add_option("--tournament-poll-ms", options.TournamentPollMs,
                   "how often a tournament player between games asks for its status");
    cli.add_option("--spectators", options.Spectators,
                   "spectators of each watched match, friends of one of its players (play)");
    cli.add_option("--watched-matches", options.WatchedMatches,
                   "matches that have spectators; every match when negative (play)");
    cli.add_option("--surrender-after", options.SurrenderAfter,
                   "moves of the first seat after which it surrenders (play; 0: never)");
    cli.add_option("--think-ms", options.ThinkMs,
                   "mean think time before each action; 0 acts at once (saturation)");
    cli.add_option("--threads", options.Threads, "client socket threads (play)");
    cli.add_option("--concurrency", options.Concurrency, "HTTP client threads");
    cli.add_option("--procedure", options.Procedure, "remote procedure id (rpc)");
    cli.add_option("--server-pid", options.ServerPid, "server process for CPU and memory figures");
    // On a bad option or a help request this macro returns from main with the parser's exit code,
    // so nothing below runs.
    CLI11_PARSE(cli, argc, argv);
    // Set only after parsing, when the flag has its final value.
    options.Server.Tls = !plain;
    // Catches what is thrown on the main thread; exceptions inside OnWorkers threads are handled
    // there and only counted.
    try {
        return options.Mode == "play" ? RunPlay(options) : RunHttp(options);
    } catch (const std::exception& error) {
        std::cerr << "velmora-load: " << error.what() << "\n";
        return 1;
    }
}
