#pragma once

#include <optional>
#include <string>

#include "engine/engine.hpp"
#include "engine/localization/local_text.hpp"
#include "engine/math.hpp"
#include "engine/render/font_library.hpp"
#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"
#include "networking/client/game_server_settings.hpp"
#include "protocol/bootstrap_records.hpp"
#include "voice/voice_chat_service.hpp"

namespace velmora::engine {
class RectTransform;
class Text;
}  // namespace velmora::engine

namespace velmora::bootstrap {

// The app's entry point, on an object of the "Bootstrap" scene. Once, at its creation, it
// creates the long-lived services, connects to the game server, reads the remote
// configuration, and either loads the first scene or stops the start behind a full-screen
// overlay (maintenance, a client too old, or no server).
class VelmoraAppBootstrap : public engine::Component {
  public:
    static constexpr int BuiltInVersion = 1;
    static constexpr const char* VoiceEnabledRemoteKey = voice::VoiceChatService::RemoteEnabledKey;
    static constexpr const char* ContentCatalogVersionKey = "velmora.content.catalog.version";
    static constexpr const char* OverlayName = "StartupBlocker";
    static constexpr int OverlaySortOrder = 10000;
    static constexpr const char* MaintenanceTitle = "MAINTENANCE";
    static constexpr const char* DefaultMaintenanceMessage =
        "The game is temporarily under maintenance.";
    static constexpr const char* UpdateTitle = "UPDATE REQUIRED";
    static constexpr const char* UpdateMessage = "A newer game version is required.";
    static constexpr const char* ConnectionErrorTitle = "CONNECTION ERROR";
    static constexpr const char* ConnectionErrorMessage =
        "Could not connect to the game server. Check your internet connection and retry.";
    static constexpr const char* RetryButtonName = "RetryButton";
    static constexpr const char* PlayOfflineButtonName = "PlayOfflineButton";

    int targetFrameRate = 60;
    // Where the game server is; the service's own settings when unset.
    std::optional<networking::GameServerSettings> serverSettings;

    bool Ready() const { return _ready; }
    const std::optional<std::string>& StartupError() const { return _startupError; }

    // The first live T, or a new one on a new surviving object called `name`.
    template <class T>
    static T& EnsureService(const std::string& name) {
        engine::Engine& engine = engine::Engine::Current();
        if (T* existing = engine.FindComponent<T>()) return *existing;
        engine::Node& host = engine.CreateNode(name);
        engine.MarkSurvivor(host);
        return host.AddComponent<T>();
    }

    // What stops a start, in the words of the blocking overlay.
    struct StartRefusal {
        std::string error;
        std::string title;
        std::string message;
        bool updateRequired = false;
        std::string updateUrl;
    };
    // Reads the remote configuration of the "bootstrap" answer: what stops the start
    // (maintenance, a client too old), or nothing, and then its values are stored.
    static std::optional<StartRefusal> ReadRemoteConfiguration(
        const networking::BootstrapResponse& response);
    // The last steps of a start that passed its gates: the settings applied once more, the
    // content packs started without waiting for them.
    static void FinishStart();
    // Content start-up that never fails: a failure is logged as a warning.
    static engine::Task<> InitializeContentAsync();
    static void ShowBlockingOverlay(const std::string& title, const std::string& message,
                                    bool updateRequired, const std::string& updateUrl);
    static engine::Text& CreateText(engine::Node& parent, const std::string& name,
                                    engine::LocalText value, int size, engine::FontStyle style);
    static void SetRect(engine::RectTransform& rect, engine::Vec2 anchor, engine::Vec2 size);

  protected:
    void Awake() override;

  private:
    engine::Task<> RunStartupAsync();
    engine::Task<> ConnectAndCheckAsync();
    void Block(const std::string& error, const std::string& title, const std::string& message,
               bool updateRequired, const std::string& updateUrl);
    // The ways on from a start that could not connect: RETRY runs the start again, PLAY
    // OFFLINE opens the lobby's local starts.
    void AddRecoveryButtons();
    void RetryStartup();
    void PlayOffline();

    bool _ready = false;
    std::optional<std::string> _startupError;
};

}  // namespace velmora::bootstrap
