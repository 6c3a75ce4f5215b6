// The match scene's frame time in the software renderer at 1080 x 1920, and the wall time
// of a whole headless autoplay match.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/headless/headless_app.hpp"
#include "engine/render/renderer.hpp"
#include "engine/store/key_value_store.hpp"
#include "match/match_autoplay.hpp"
#include "match/match_scene.hpp"
#include "match/offline_match_controller.hpp"
#include "ui/match_launch.hpp"
#include "ui/scene_names.hpp"

namespace {

using velmora::presentation::OfflineMatchController;

// The store entries are written before LoadScene so that they are in place when the scene is
// built. The frame benchmarks call this ahead of their timed loop; the autoplay benchmark calls it
// inside, so loading counts there.
void LoadMatch(velmora::engine::HeadlessApp& app, int difficulty) {
    velmora::engine::Engine& engine = app.GetEngine();
    engine.RegisterScene(velmora::scenes::kMatchSceneName, velmora::presentation::BuildMatchScene);
    engine.GetStore().SetString(velmora::scenes::MatchLaunch::ContextKey, "offline");
    engine.GetStore().SetInt(velmora::scenes::MatchLaunch::DifficultyKey, difficulty);
    engine.LoadScene(velmora::scenes::kMatchSceneName);
    app.Frames(2);
}

enum class Frames {
    Partial,  // partial redraw
    Whole,    // every frame drawn whole, for comparison
    Busy,     // partial redraw, the human seat's waits for its turn timer skipped
};

// Frames of a running bot match (cards flipping, pawns walking, timers counting), drawn.
void RunMatchFrames(benchmark::State& state, Frames frames) {
    velmora::engine::HeadlessApp app(1080, 1920);
    LoadMatch(app, 3);
    velmora::engine::Engine& engine = app.GetEngine();
    velmora::engine::Renderer& renderer = engine.GetRenderer();
    auto* driver = engine.FindComponent<OfflineMatchController>();
    std::vector<double> milliseconds;
    std::vector<double> drawing;
    double redrawn = 0;
    for (auto _ : state) {
        // Asked for before the clock starts, so the request itself is not part of the frame's own
        // sample.
        if (frames == Frames::Whole) renderer.RedrawAll();
        double step = velmora::engine::HeadlessApp::DefaultFrameSeconds;
        // Nobody taps for the human seat, so its turn ends by timeout. Once the driver is idle,
        // one long step jumps to that deadline: with 12 s left, the frame advances the match by 12
        // s. The max keeps the step at the default when the deadline is nearer or already past.
        if (frames == Frames::Busy && !driver->Busy() &&
            driver->Setup().IsHumanSeat(driver->State()->TurnColor)) {
            step = std::max(step, driver->TurnDeadline() - engine.GetTime().RealTime());
        }
        const auto start = std::chrono::steady_clock::now();
        app.Frame(step);
        milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        redrawn += static_cast<double>(renderer.RedrawnPixels());
        // The samples are still in time order here, so back() is this frame. Idle frames are left
        // out so that they don't pull the drawing median down.
        if (renderer.RedrawnPixels() > 0) drawing.push_back(milliseconds.back());
    }
    const auto count = static_cast<double>(milliseconds.size());
    std::sort(milliseconds.begin(), milliseconds.end());
    // With 1200 samples the sorted indices are 600 for the median and 1188 for the 99th
    // percentile.
    state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
    state.counters["p99_ms"] = milliseconds[milliseconds.size() * 99 / 100];
    state.counters["max_ms"] = milliseconds.back();
    // Frames that drew anything (and their median), and the share of the screen drawn.
    std::sort(drawing.begin(), drawing.end());
    state.counters["drawing_frames_pct"] = 100.0 * static_cast<double>(drawing.size()) / count;
    state.counters["drawing_median_ms"] = drawing.empty() ? 0 : drawing[drawing.size() / 2];
    // Averaged over idle frames too: redrawing half the screen in one frame of every two gives 25.
    state.counters["redrawn_pct"] = 100.0 * redrawn / (count * 1080 * 1920);
}

void BM_MatchSceneFrame(benchmark::State& state) {
    RunMatchFrames(state, Frames::Partial);
}
// The fixed count gives the three variants equally many frames, however fast each one draws.
BENCHMARK(BM_MatchSceneFrame)->Iterations(1200)->Unit(benchmark::kMillisecond);

void BM_MatchSceneFullRedraw(benchmark::State& state) {
    RunMatchFrames(state, Frames::Whole);
}
BENCHMARK(BM_MatchSceneFullRedraw)->Iterations(1200)->Unit(benchmark::kMillisecond);

void BM_MatchSceneBusyFrame(benchmark::State& state) {
    RunMatchFrames(state, Frames::Busy);
}
BENCHMARK(BM_MatchSceneBusyFrame)->Iterations(1200)->Unit(benchmark::kMillisecond);

// Each iteration builds a new app, loads the scene and plays to the end, all of it timed.
void BM_HeadlessAutoplayMatch(benchmark::State& state) {
    long turns = 0;
    for (auto _ : state) {
        velmora::engine::HeadlessApp app(1080, 1920);
        LoadMatch(app, 3);
        turns += velmora::presentation::MatchAutoplay(app).Run().turns;
    }
    // kAvgIterations divides the sum by the iterations, so 850 turns over 10 matches show as 85.
    state.counters["turns"] =
        benchmark::Counter(static_cast<double>(turns), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HeadlessAutoplayMatch)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
