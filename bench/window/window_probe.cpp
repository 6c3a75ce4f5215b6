/*
 * Drives one client through the lobby, a local match and its bot turns, and prints what each phase
 * costs. RunProbe owns the engine and goes through the phases in order, as each starts from the
 * scene the last one left. The game advances only while RunUntil, MeasureWhile or the loops in
 * MeasureWalk run frames, so every wait here is a frame loop and not a sleep. Figures are printed
 * as they are found, so a later timeout does not lose them.
 */
#include "bench/window/window_probe.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/game_scenes.hpp"
#include "app/velmora_app_bootstrap.hpp"
#include "bench/window/process_stats.hpp"
#include "engine/engine.hpp"
#include "engine/render/renderer.hpp"
#include "engine/sdl/sdl_backend.hpp"
#include "engine/store/key_value_store.hpp"
#include "match/offline_match_controller.hpp"
#include "ui/match_launch.hpp"
#include "ui/scene_names.hpp"

namespace velmora::bench {

namespace {

using presentation::OfflineMatchController;

// Standard output is a pipe under the benchmark and would be buffered; the flush passes each
// figure on at once.
void Result(const char* key, double value) {
    std::printf("result %s %.3f\n", key, value);
    std::fflush(stdout);
}

void ResultText(const char* key, const std::string& value) {
    std::printf("result %s %s\n", key, value.c_str());
    std::fflush(stdout);
}

// Runs frames until `done` holds or `seconds` of wall time pass; false on the timeout.
bool RunUntil(engine::Engine& engine, double seconds, const std::function<bool()>& done) {
    const double end = WallSeconds() + seconds;
    while (WallSeconds() < end) {
        if (done()) return true;
        engine.RunFrame();
    }
    // The last frame may have met the condition just as the time ran out, so it is checked once
    // more.
    return done();
}

// The condition never holds, so the timeout is the normal way out.
void RunFor(engine::Engine& engine, double seconds) {
    RunUntil(engine, seconds, [] { return false; });
}

// CPU per wall second, in percent of one core, over frames while `measuring` holds.
struct CpuMeter {
    double cpu = 0;
    double wall = 0;
    // 0.3 s of CPU over 6 s of wall time gives 5. Since the CPU time covers all threads, the
    // figure can exceed 100.
    double Percent() const { return wall > 0 ? 100.0 * cpu / wall : 0; }
};

// Adds to the meter without resetting it, so many short stretches can be summed. Both clocks are
// read right around RunFrame, which keeps the cost of `measuring` out of the figure.
void MeasureWhile(engine::Engine& engine, CpuMeter& meter, double maxSeconds,
                  const std::function<bool()>& measuring) {
    const double end = WallSeconds() + maxSeconds;
    while (WallSeconds() < end && measuring()) {
        const double cpu = ProcessCpuSeconds();
        const double wall = WallSeconds();
        engine.RunFrame();
        meter.cpu += ProcessCpuSeconds() - cpu;
        meter.wall += WallSeconds() - wall;
    }
}

// The keys are built from the phase, as in lobby_rss_mb, and must match the rows of the
// benchmark's table. The status field is in kB: 153600 becomes 150.
void ReportMemory(const char* phase) {
    Result((std::string(phase) + "_rss_mb").c_str(),
           static_cast<double>(StatusField("VmRSS")) / 1024.0);
    Result((std::string(phase) + "_threads").c_str(), static_cast<double>(StatusField("Threads")));
}

// Captures the root window, so the picture is what the X server holds. A failed capture is only
// reported and the measurements go on.
void Screenshot(const ProbeOptions& options, const std::string& name) {
    if (options.screenshots.empty()) return;
    const std::string file = options.screenshots + "/" + options.renderer + "-" + name + ".xwd";
    const std::string command = "xwd -root -silent -out '" + file + "'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "xwd failed: %s\n", file.c_str());
}

// Hides and shows the window: the X server drops its pixels, and the expose must bring
// back the whole frame while the loop is at rest.
void ExposeAndShoot(engine::Engine& engine, const ProbeOptions& options, const std::string& name) {
    SDL_Window* window = SDL_RenderGetWindow(engine.GetBackend().Renderer());
    SDL_HideWindow(window);
    RunFor(engine, 0.3);
    SDL_ShowWindow(window);
    RunFor(engine, 1.0);
    Screenshot(options, name);
}

std::string RendererName(engine::Engine& engine) {
    // Zeroed first, so that a failed query leaves the name null and "?" is returned.
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(engine.GetBackend().Renderer(), &info);
    return info.name ? info.name : "?";
}

// The human seat's move, as a player makes it: draw the card, then take the first move.
void PlayHumanTurn(OfflineMatchController& driver) {
    // Zero means that no card is drawn yet. Each call does one step, so the move is made on a
    // later call, once HumanToMove holds again.
    if (driver.PendingRoll() == 0) {
        driver.RollCard();
        return;
    }
    if (driver.PendingMoves().empty()) return;
    const core::MoveOption& move = driver.PendingMoves().front();
    if (presentation::PawnView* view = driver.View(move.Color, move.PawnIndex))
        driver.OnPawnClicked(*view);
}

// The tests run left to right and guard each other: the driver may not exist yet while the scene
// loads, and its state may still be null.
bool HumanToMove(const OfflineMatchController* driver) {
    return driver && driver->State() && !driver->State()->GameOver && !driver->Busy() &&
           driver->Setup().IsHumanSeat(driver->State()->TurnColor);
}

// Bot turns (card flips and pawn walks) and the human turns played at once: CPU at the
// frame-rate target, then frame times unpaced.
void MeasureWalk(engine::Engine& engine, OfflineMatchController*& driver) {
    // Looks the driver up again on each call and stores it through the reference, so the loops
    // below use the current one. It also plays the human turn, which keeps the match moving.
    auto animating = [&] {
        driver = engine.FindComponent<OfflineMatchController>();
        if (!driver || !driver->State() || driver->State()->GameOver) return false;
        if (HumanToMove(driver)) PlayHumanTurn(*driver);
        return true;
    };
    CpuMeter walk;
    const double end = WallSeconds() + 60;
    // Aims at 8 s of measured animation. Idle frames do not count towards it, so the 60 s limit
    // ends a match that animates too little.
    while (walk.wall < 8 && WallSeconds() < end && animating()) {
        // Short slices return to animating() often enough to play the human seat promptly. When
        // nothing animates, one unmeasured frame lets the game go on.
        MeasureWhile(engine, walk, 0.05, [&] { return driver->Busy(); });
        if (!driver->Busy()) engine.RunFrame();
    }
    Result("walk_cpu_pct", walk.Percent());
    Result("walk_seconds", walk.wall);

    // Without a target rate the time of a frame is its work and not the wait for the next one.
    engine.SetTargetFrameRate(0);
    std::vector<double> frames;
    const double timedEnd = WallSeconds() + 30;
    while (frames.size() < 600 && WallSeconds() < timedEnd && animating()) {
        const double start = WallSeconds();
        engine.RunFrame();
        const double took = WallSeconds() - start;
        // Frames that redrew nothing, or ran with no animation, would pull the median down.
        if (driver->Busy() && engine.GetRenderer().RedrawnPixels() > 0)
            frames.push_back(took * 1000.0);
    }
    engine.SetTargetFrameRate(60);
    if (frames.empty()) return;
    std::sort(frames.begin(), frames.end());
    Result("walk_frames", static_cast<double>(frames.size()));
    Result("walk_frame_median_ms", frames[frames.size() / 2]);
    // With 600 sorted frames the median is index 300 and the p99 index 594; the index stays below
    // the size for any non-empty list.
    Result("walk_frame_p99_ms", frames[frames.size() * 99 / 100]);
}

}  // namespace

int RunProbe(const ProbeOptions& options) {
    // The hint has to be set before the backend creates its renderer; "default" leaves the choice
    // to SDL.
    if (options.renderer != "default")
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, options.renderer.c_str());
    networking::GameServerSettings server;
    server.scheme = "https";
    server.host = "127.0.0.1";
    server.port = options.serverPort;
    server.trustAnchorFile = options.trustAnchor;
    engine::EngineOptions engineOptions;
    engineOptions.dataFolder = options.dataFolder;
    engineOptions.vsyncInterval = 0;
    // A fixed window size keeps the figures comparable between machines.
    engine::Engine engine(
        std::make_unique<engine::SdlBackend>(engine::SdlWindowOptions{.width = 540, .height = 960}),
        engineOptions);
    ResultText("renderer_name", RendererName(engine));
    bootstrap::RegisterGameScenes(engine, server);
    engine.LoadScene(scenes::kBootstrapSceneName);

    if (!RunUntil(engine, 60,
                  [&] { return engine.ActiveSceneName() == scenes::kLobbySceneName; })) {
        std::fprintf(stderr, "The lobby did not open within 60 s.\n");
        return 1;
    }
    // Unmeasured frames let the work of opening the lobby die down first.
    RunFor(engine, 3);
    CpuMeter lobby;
    MeasureWhile(engine, lobby, 6, [] { return true; });
    Result("lobby_cpu_pct", lobby.Percent());
    ReportMemory("lobby");
    Screenshot(options, "lobby");
    ExposeAndShoot(engine, options, "lobby-exposed");

    // Stored before the match scene is loaded, so that the scene can find the mode and difficulty.
    scenes::MatchLaunch{.Mode = scenes::MatchLaunchMode::OfflineBot, .Difficulty = 1}.Store(
        engine.GetStore());
    engine.LoadScene(scenes::kMatchSceneName);
    OfflineMatchController* driver = nullptr;
    auto waiting = [&] {
        driver = engine.FindComponent<OfflineMatchController>();
        return HumanToMove(driver);
    };
    if (!RunUntil(engine, 60, waiting)) {
        std::fprintf(stderr, "The match never came to the human seat's turn.\n");
        return 1;
    }
    RunFor(engine, 0.5);
    CpuMeter wait;
    // Stops early if the turn ends, so waiting_seconds shows how much time the percentage rests
    // on.
    MeasureWhile(engine, wait, 6, waiting);
    Result("waiting_cpu_pct", wait.Percent());
    Result("waiting_seconds", wait.wall);
    ReportMemory("match");
    Screenshot(options, "match");
    // Only while the match is still at rest; an animation would redraw the window by itself and
    // hide a missing expose.
    if (waiting()) ExposeAndShoot(engine, options, "match-exposed");

    MeasureWalk(engine, driver);
    ReportMemory("walk");
    // VmHWM is the peak since the process began, so it covers all phases of this one renderer.
    Result("peak_rss_mb", static_cast<double>(StatusField("VmHWM")) / 1024.0);
    return 0;
}

}  // namespace velmora::bench
