// The ways on from the connection-error overlay: try the whole start again, or go to the
// lobby without a server, where the local starts are open and online actions say why not
// until the start, tried again in the background, reaches the server.
#include "app/background_start.hpp"
#include "app/velmora_app_bootstrap.hpp"
#include "engine/engine.hpp"
#include "engine/scene/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/widgets.hpp"
#include "ui/scene_names.hpp"

namespace velmora::bootstrap {

namespace {

// Both hang from the anchor of the update button, one under the other: an offset in canvas
// units keeps them apart at every window shape.
engine::Button& AddButton(engine::Node& parent, const char* name, const char* labelKey,
                          engine::Color color, engine::Color labelColor, float offsetY) {
    engine::Button& button = engine::widgets::MakeButton(parent, name, engine::Localized(labelKey),
                                                         color, 30, labelColor);
    VelmoraAppBootstrap::SetRect(button.GetNode().Rect(), {0.5f, 0.32f}, {520, 100});
    button.GetNode().Rect().SetAnchoredPosition({0, offsetY});
    button.GetNode().Find("Label")->GetComponent<engine::Text>()->SetFont("LegacyRuntime.ttf");
    return button;
}

}  // namespace

void VelmoraAppBootstrap::AddRecoveryButtons() {
    engine::Node* overlay = GetEngine().FindNode(OverlayName);
    engine::Node* background = overlay ? overlay->Find("Background") : nullptr;
    if (!background) return;
    AddButton(*background, RetryButtonName, "reconnect.retry", {0.75f, 0.55f, 0.14f, 1},
              {0.08f, 0.06f, 0.04f, 1}, 0)
        .AddListener([this] { RetryStartup(); });
    AddButton(*background, PlayOfflineButtonName, "lobby.play_offline", {0.2f, 0.3f, 0.48f, 1},
              {1, 1, 1, 1}, -130)
        .AddListener([this] { PlayOffline(); });
}

void VelmoraAppBootstrap::RetryStartup() {
    if (engine::Node* overlay = GetEngine().FindNode(OverlayName)) GetEngine().Destroy(*overlay);
    _startupError.reset();
    StartTask(RunStartupAsync());
}

void VelmoraAppBootstrap::PlayOffline() {
    GetEngine().Spawn(RetryStartInBackgroundAsync());
    GetEngine().LoadScene(scenes::kLobbySceneName);
}

}  // namespace velmora::bootstrap
