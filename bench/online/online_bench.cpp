#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "engine/ui/text_input.hpp"
#include "lobby/lobby_controller.hpp"
#include "match/match_presentation_controller.hpp"
#include "networking/services/match_realtime_service.hpp"
#include "tests/app/support/game_client.hpp"
#include "tests/networking/support/test_server.hpp"

namespace {

using velmora::networking::testing::TestServer;
using velmora::testing::GameClient;
using velmora::testing::NewDataFolder;
using velmora::testing::PumpUntil;

// Resident memory of this process, in megabytes.
double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes / 1024.0;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

bool AtLobbyHome(GameClient& client) {
    return client.Lobby() && client.Lobby()->CurrentProfile() && client.Lobby()->CurrentHome();
}

// A client started from "Bootstrap" until its lobby home shows the profile, drawing every
// frame as a window does; `again` starts the same installation a second time (stored
// session, no new account).
void LaunchToLobbyHome(benchmark::State& state, bool again) {
    TestServer server;
    for (auto _ : state) {
        state.PauseTiming();
        const auto folder = NewDataFolder();
        if (again) {
            GameClient first(server.ClientSettings(), folder);
            PumpUntil({&first}, [&] { return AtLobbyHome(first); });
        }
        state.ResumeTiming();
        GameClient client(server.ClientSettings(), folder);
        client.Engine().SetDrawEnabled(true);
        if (!PumpUntil({&client}, [&] { return AtLobbyHome(client); })) {
            state.SkipWithError("the lobby home did not show");
            return;
        }
    }
}
void BM_LaunchToLobbyHome_FirstRun(benchmark::State& state) {
    LaunchToLobbyHome(state, false);
}
void BM_LaunchToLobbyHome_Again(benchmark::State& state) {
    LaunchToLobbyHome(state, true);
}
BENCHMARK(BM_LaunchToLobbyHome_FirstRun)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LaunchToLobbyHome_Again)->Unit(benchmark::kMillisecond)->Iterations(10);

// One frame of the online match scene with drawing on, at 1080 x 1920, while both
// clients play by taps. Counters: the resident memory the two clients added to the
// process, per client.
void BM_OnlineMatchFrame(benchmark::State& state) {
    TestServer server;
    const double before = ResidentMegabytes();
    GameClient a(server.ClientSettings(), NewDataFolder());
    GameClient b(server.ClientSettings(), NewDataFolder());
    PumpUntil({&a, &b}, [&] { return AtLobbyHome(a) && AtLobbyHome(b); });
    a.Tap("PrivateRoom");
    a.Tap("CreateTwoClassic");
    PumpUntil({&a, &b}, [&] { return !a.Lobby()->CurrentRoomCode().empty(); });
    b.Tap("PrivateRoom");
    b.Lobby()->joinCodeInput->SetText(a.Lobby()->CurrentRoomCode());
    b.Tap("Join");
    if (!PumpUntil({&a, &b}, [&] { return a.Presenter() && b.Presenter(); })) {
        state.SkipWithError("the match did not start");
        return;
    }
    a.Engine().SetDrawEnabled(true);
    for (auto _ : state) {
        a.PlayTurnStep();
        b.PlayTurnStep();
        a.Frame(1.0 / 60.0);
        state.PauseTiming();
        b.Frame(1.0 / 60.0);
        state.ResumeTiming();
    }
    state.counters["client_rss_mb"] = (ResidentMegabytes() - before) / 2;
    state.counters["process_rss_mb"] = ResidentMegabytes();
}
BENCHMARK(BM_OnlineMatchFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
