// The game client: from "Bootstrap" (connecting to the game server) to "Lobby" and "Match"
// in a window, or one whole local match without a window (--headless), its human seat
// played by the turn timer.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/game_scenes.hpp"
#include "app/local_server.hpp"
#include "app/velmora_app_bootstrap.hpp"
#include "engine/engine.hpp"
#include "engine/headless/headless_app.hpp"
#include "engine/sdl/sdl_backend.hpp"
#include "engine/store/data_folder.hpp"
#include "engine/store/key_value_store.hpp"
#include "match/match_autoplay.hpp"
#include "match/match_scene.hpp"
#include "match/offline_match_controller.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "settings/settings_service.hpp"
#include "ui/match_launch.hpp"
#include "ui/scene_names.hpp"

namespace {

using velmora::presentation::OfflineMatchController;

// What the command line chose; a value set here stands when its option is not given.
struct Options {
    bool headless = false;
    std::string profile = "default";
    std::string match;
    int difficulty = 1;
    bool autoplay = false;
    std::string screenshots;
    // 0 by 0 fits the window to the display.
    velmora::engine::SdlWindowOptions window;
    // The server options overwrite only host, port and trust anchor, so the other settings stay
    // those of the local server.
    velmora::networking::GameServerSettings server = velmora::bootstrap::LocalServerSettings();
};

// With --autoplay in a window: closes the game a few seconds after the result shows.
class QuitAtResult : public velmora::engine::Component {
  protected:
    // The node is made before the requested scene loads, so it has to be marked to live through
    // that load.
    void Awake() override { GetEngine().MarkSurvivor(GetNode()); }
    void Update() override {
        // Looked up anew each frame, because the controller appears only once its match runs;
        // until then, and while it has no state, there is nothing to do.
        const auto* driver = GetEngine().FindComponent<OfflineMatchController>();
        if (!driver || !driver->State() || !driver->State()->GameOver) return;
        // A negative quitAt_ means that no result has been seen. The first frame with GameOver
        // fixes the deadline and later frames leave it alone: a result seen at 100 s quits at the
        // first frame from 104 s on.
        if (quitAt_ < 0) quitAt_ = GetEngine().GetTime().RealTime() + kLingerSeconds;
        if (GetEngine().GetTime().RealTime() >= quitAt_) GetEngine().Quit();
    }

  private:
    static constexpr double kLingerSeconds = 4;
    double quitAt_ = -1;
};

// Shared by both ways of running. Scenes are registered first, because the loads below ask for
// them by name. Without --match the Bootstrap scene creates the services; with it that scene is
// passed over.
void Prepare(velmora::engine::Engine& engine, const Options& options) {
    velmora::bootstrap::RegisterGameScenes(engine, options.server);
    if (options.match.empty()) {
        engine.LoadScene(velmora::scenes::kBootstrapSceneName);
        return;
    }
    // Normally VelmoraAppBootstrap creates this service, but a direct match never loads its scene.
    engine.CreateNode("SettingsService").AddComponent<velmora::settings::SettingsService>();
    velmora::engine::KeyValueStore& store = engine.GetStore();
    // The mode and difficulty travel through the store rather than as arguments of LoadScene, so
    // they are written before the match scene is requested.
    velmora::scenes::MatchLaunch{velmora::scenes::MatchLaunch::ModeFromContext(options.match),
                                 options.difficulty}
        .Store(store);
    engine.LoadScene(velmora::scenes::kMatchSceneName);
}

const char* ColorName(velmora::core::PlayerColor color) {
    constexpr const char* names[] = {"Red", "Green", "Yellow", "Blue"};
    // The mask keeps the index within the four names whatever value comes in.
    return names[velmora::core::ToInt(color) & 3];
}

// Gives the exit status: 0 for a finished match, 1 for one that autoplay gave up on.
int RunHeadless(const Options& options) {
    // No window and no sound device: SDL's dummy drivers, unless the caller chose others.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // Both variables must be set before the app below is built, as SDL reads them when its video
    // and audio start.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    velmora::engine::EngineOptions engineOptions;
    // Scripted runs keep their store in memory unless a profile is named.
    if (options.profile != "default") {
        engineOptions.dataFolder = velmora::engine::DataFolderForProfile(options.profile);
    }
    // The width alone tells whether a size was given, since ParseWindowSize sets both sides or
    // neither. Without one the picture is portrait, 1080 by 1920.
    const bool sized = options.window.width > 0;
    velmora::engine::HeadlessApp app(sized ? options.window.width : 1080,
                                     sized ? options.window.height : 1920, engineOptions);
    Prepare(app.GetEngine(), options);
    velmora::presentation::MatchAutoplay autoplay(app, options.screenshots);
    const velmora::presentation::AutoplayResult result = autoplay.Run();
    // Listed before the result is checked, so the pictures of an unfinished match are reported
    // too.
    for (const auto& file : result.screenshots) std::printf("screenshot %s\n", file.c_str());
    if (!result.finished) {
        std::printf("The match did not finish after %.0f s of match time.\n", result.matchSeconds);
        return 1;
    }
    std::printf("%.0f s of match time in %ld frames\n", result.matchSeconds, result.frames);
    std::printf("Winner: %s after %d turns\n", ColorName(result.winner), result.turns);
    return 0;
}

// Unlike a headless run, this one keeps its data on disk for the default profile as well.
int RunWindow(const Options& options) {
    velmora::engine::EngineOptions engineOptions;
    engineOptions.dataFolder = velmora::engine::DataFolderForProfile(options.profile);
    // VelmoraAppBootstrap sets the same interval, but a run started with --match does not go
    // through it.
    engineOptions.vsyncInterval = 0;
    velmora::engine::Engine engine(std::make_unique<velmora::engine::SdlBackend>(options.window),
                                   engineOptions);
    Prepare(engine, options);
    if (options.autoplay) {
        engine.CreateNode("QuitAtResult").AddComponent<QuitAtResult>();
    }
    const int status = engine.Run();
    // The game-server service closes its socket without starting to reconnect.
    if (auto* quorvi = velmora::networking::QuorviGameService::Instance()) {
        // This has to happen here, after the loop has ended but before the engine leaves scope and
        // takes its components with it. A run that went straight to a match may have no such
        // service.
        quorvi->OnApplicationQuit();
    }
    return status;
}

// "WxH" in points, each side 120 to 8192; false for anything else.
bool ParseWindowSize(const std::string& text, velmora::engine::SdlWindowOptions& window) {
    int width = 0;
    int height = 0;
    char separator = 0;
    char rest = 0;
    // Exactly three conversions must succeed. "1280x720" gives 3; "1280x720p" gives 4, because the
    // last %c catches the trailing letter; "1280" gives 1.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &width, &separator, &height, &rest) != 3 ||
        (separator != 'x' && separator != 'X'))
        return false;
    // Checked before anything is written, so a refused size leaves the window options as they
    // were. Negative numbers fail here too.
    if (width < 120 || height < 120 || width > 8192 || height > 8192) return false;
    window.width = width;
    window.height = height;
    return true;
}

}  // namespace

// Parses the options, then hands over to one of the two runs and returns its status. A headless
// run without a match ends with 2, which keeps wrong usage apart from the 1 of an unfinished
// match.
int main(int argc, char** argv) {
    Options options;
    CLI::App cli{"Velmora: a card-driven race game."};
    cli.add_flag("--headless", options.headless,
                 "Run one whole local match without a window (needs --match)");
    cli.add_option("--profile", options.profile, "Keep settings and progress under this name")
        ->check([](const std::string& name) {
            // CLI11 takes an empty string from a check as success and other text as the error to
            // show.
            return velmora::engine::IsValidProfileName(name)
                       ? std::string()
                       : std::string("letters, digits, '-' and '_' only (1 to 64)");
        });
    cli.add_option("--match", options.match, "Start a local match at once")
        ->check(CLI::IsMember({"offline", "local", "practice"}));
    cli.add_option("--difficulty", options.difficulty, "Bot strength: 0 easy to 4 master")
        ->check(CLI::Range(0, 3));
    cli.add_flag("--autoplay", options.autoplay,
                 "Let the turn timers play the human seats and quit after the result "
                 "(always so without a window)");
    cli.add_option("--screenshots", options.screenshots,
                   "Folder for pictures of the headless match");
    // A function rather than a bound variable, because one text fills two fields. The exception it
    // throws is reported by CLI11 like the failure of a built-in check.
    cli.add_option_function<std::string>(
           "--window",
           [&options](const std::string& text) {
               if (!ParseWindowSize(text, options.window))
                   throw CLI::ValidationError("--window", "WIDTHxHEIGHT, each 120 to 8192");
           },
           "Window size in points, e.g. 1280x720 (default: fits the display)")
        ->type_name("WxH");
    cli.add_option("--server-host", options.server.host, "Game server address")
        ->capture_default_str();
    cli.add_option("--server-port", options.server.port, "Game server port")
        ->check(CLI::Range(1, 65535))
        ->capture_default_str();
    cli.add_option("--trust-anchor", options.server.trustAnchorFile,
                   "PEM file of the certificates to trust for the game server (empty: the "
                   "system's)")
        ->capture_default_str();
    // The macro returns from main by itself after --help or a parse error, so the code below sees
    // only options that passed their checks.
    CLI11_PARSE(cli, argc, argv);

    if (options.headless) {
        if (options.match.empty()) {
            std::fprintf(stderr, "--headless needs --match offline|local|practice\n");
            return 2;
        }
        return RunHeadless(options);
    }
    return RunWindow(options);
}
