/*
 * Puts up a splash whose title and connecting text come from the string tables, then creates the
 * object whose component runs the start-up. The splash is complete before that component gets to
 * work, so it can stay on screen while the services connect.
 */
#include "app/bootstrap_scene.hpp"

#include "app/velmora_app_bootstrap.hpp"
#include "engine/engine.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/widgets.hpp"
#include "ui/frame_layout.hpp"

namespace velmora::bootstrap {

namespace ui = layout;

namespace {

constexpr engine::Color kBackground{0.075f, 0.105f, 0.180f, 1};
constexpr engine::Color kMuted{0.620f, 0.670f, 0.780f, 1};

}  // namespace

void BuildBootstrapScene(engine::Engine& engine,
                         const std::optional<networking::GameServerSettings>& server) {
    engine::Node& canvas = engine::widgets::MakeCanvas(engine, "SplashCanvas").GetNode();
    canvas.Rect().Stretch();
    ui::Fill(ui::Cover(canvas, "Background"), kBackground).SetRaycastTarget(false);
    ui::Label(ui::Child(canvas, "Title", {0, 960, 1080, 170}), engine::Localized("lobby.title"),
              {128, engine::FontStyle::Bold, {1, 1, 1, 1}, engine::TextAnchor::MiddleCenter});
    ui::Label(ui::Child(canvas, "Connecting", {0, 860, 1080, 70}),
              engine::Localized("startup.connecting"),
              {34, engine::FontStyle::Normal, kMuted, engine::TextAnchor::MiddleCenter});

    engine::Node& host = engine.CreateNode("[Velmora Bootstrap]");
    // The host stays inactive until serverSettings is filled in, because Awake reads that field to
    // configure the services and would otherwise find it empty.
    host.SetActive(false);
    auto& bootstrap = host.AddComponent<VelmoraAppBootstrap>();
    bootstrap.serverSettings = server;
    host.SetActive(true);
}

}  // namespace velmora::bootstrap
