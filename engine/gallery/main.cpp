/*
 * Command-line program that builds the widget gallery scene and shows it in a window or draws it
 * off screen. CLI11 parses and range-checks the options first, then one of two engines is made,
 * the same scene is built into it and its frames are run. A screenshot turns either path into a
 * short run with an exit code; without one the window stays in the engine's loop. Exceptions from
 * setup or frames are logged and end with exit code 1.
 */
#include <CLI/CLI.hpp>
#include <filesystem>
#include <memory>

#include "engine/engine.hpp"
#include "engine/gallery/gallery_scene.hpp"
#include "engine/headless/headless_app.hpp"
#include "engine/log.hpp"
#include "engine/sdl/sdl_backend.hpp"

using namespace velmora::engine;

int main(int argc, char** argv) {
    CLI::App cli("Shows every widget of the Velmora engine.");
    bool headless = false;
    std::string screenshot;
    int width = 1080;
    int height = 1920;
    int frames = 3;
    cli.add_flag("--headless", headless, "no window: draw to a software surface");
    cli.add_option("--screenshot", screenshot, "save the last frame as PNG and quit");
    cli.add_option("--width", width, "screen width in pixels")->check(CLI::Range(64, 8192));
    cli.add_option("--height", height, "screen height in pixels")->check(CLI::Range(64, 8192));
    cli.add_option("--frames", frames, "frames to run before the screenshot")
        ->check(CLI::Range(1, 100000));
    CLI11_PARSE(cli, argc, argv);

    try {
        if (headless) {
            HeadlessApp app(width, height);
            gallery::BuildGalleryScene(app.GetEngine());
            // The frames run first, so the picture is whatever the last of them left on the
            // surface.
            app.Frames(frames);
            if (!screenshot.empty() && !app.GetEngine().SaveScreenshot(screenshot)) return 1;
            return 0;
        }
        SdlWindowOptions window;
        window.title = "Velmora widget gallery";
        // The window opens at half the requested size: 1080 x 1920 gives 540 x 960.
        window.width = width / 2;
        window.height = height / 2;
        Engine engine(std::make_unique<SdlBackend>(window));
        gallery::BuildGalleryScene(engine);
        if (!screenshot.empty()) {
            // A window's frame can only be read before it is presented.
            for (int i = 1; i < frames; ++i) engine.RunFrame();
            // The request goes in just ahead of the last frame: with 3 frames, two run plainly and
            // the third is captured.
            engine.RequestScreenshot(screenshot);
            engine.RunFrame();
            return std::filesystem::exists(screenshot) ? 0 : 1;
        }
        return engine.Run();
    } catch (const std::exception& e) {
        Log().error("Gallery failed: {}", e.what());
        return 1;
    }
}
