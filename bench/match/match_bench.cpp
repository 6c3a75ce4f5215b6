// The match scene's frame time in the software renderer at 1080 x 1920, and the wall time
// of a whole headless autoplay match.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/headless/headless_app.hpp"
#include "engine/store/key_value_store.hpp"
#include "match/match_autoplay.hpp"
#include "match/match_scene.hpp"
#include "match/offline_match_controller.hpp"

namespace {

using velmora::presentation::OfflineMatchController;

void LoadMatch(velmora::engine::HeadlessApp& app, int difficulty) {
    velmora::engine::Engine& engine = app.GetEngine();
    engine.RegisterScene(velmora::presentation::kMatchSceneName,
                         velmora::presentation::BuildMatchScene);
    engine.GetStore().SetString(OfflineMatchController::ContextKey, "offline");
    engine.GetStore().SetInt(OfflineMatchController::DifficultyKey, difficulty);
    engine.LoadScene(velmora::presentation::kMatchSceneName);
    app.Frames(2);
}

// Frames of a running bot match (cards flipping, pawns walking, timers counting), drawn.
void BM_MatchSceneFrame(benchmark::State& state) {
    velmora::engine::HeadlessApp app(1080, 1920);
    LoadMatch(app, 3);
    std::vector<double> milliseconds;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        app.Frame();
        milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
    state.counters["p99_ms"] = milliseconds[milliseconds.size() * 99 / 100];
}
BENCHMARK(BM_MatchSceneFrame)->Iterations(1200)->Unit(benchmark::kMillisecond);

void BM_HeadlessAutoplayMatch(benchmark::State& state) {
    long turns = 0;
    for (auto _ : state) {
        velmora::engine::HeadlessApp app(1080, 1920);
        LoadMatch(app, 3);
        turns += velmora::presentation::MatchAutoplay(app).Run().turns;
    }
    state.counters["turns"] =
        benchmark::Counter(static_cast<double>(turns), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HeadlessAutoplayMatch)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
