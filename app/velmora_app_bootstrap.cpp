/*
 * Takes the app from its first object to its first scene. Awake creates and configures the
 * services, then starts RunStartupAsync, which wraps ConnectAndCheckAsync and turns an exception
 * into the connection-error overlay. A server that answers but refuses the start is no exception:
 * it comes back as a StartRefusal and gets an overlay without recovery buttons.
 * ReadRemoteConfiguration, FinishStart and ShowBlockingOverlay are static because the background
 * retry uses them after this component's scene is gone.
 */
#include "app/velmora_app_bootstrap.hpp"

#include <exception>

#include "app/music_player.hpp"
#include "content/content_pack_manager.hpp"
#include "engine/log.hpp"
#include "engine/store/key_value_store.hpp"
#include "networking/services/match_realtime_service.hpp"
#include "networking/services/push_registration_service.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "protocol/store_records.hpp"
#include "settings/settings_service.hpp"
#include "social/friends_service.hpp"
#include "ui/exception_text.hpp"
#include "ui/scene_names.hpp"
#include "ui/text_rules.hpp"
#include "voice/voice_chat_service.hpp"

namespace velmora::bootstrap {

void VelmoraAppBootstrap::Awake() {
    engine::Engine& engine = GetEngine();
    engine.SetTargetFrameRate(targetFrameRate);
    engine.SetVSyncInterval(0);

    // EnsureService is static and finds its engine through Engine::Current(), so this engine is
    // bound for the rest of the method.
    engine::Engine::Binding binding(engine);
    EnsureService<settings::SettingsService>("[Velmora Settings]");
    EnsureService<MusicPlayer>("[Velmora Music]");
    auto& content = EnsureService<content::ContentPackManager>("[Velmora Content]");
    auto& quorvi = EnsureService<networking::QuorviGameService>("[Velmora Quorvi]");
    // Configuration comes before the start task below, whose first step initializes this service.
    // Without settings, both it and the content manager keep their own.
    if (serverSettings) {
        quorvi.Configure(*serverSettings);
        // The packs come from the game server, and live in the user's data folder.
        if (!engine.DataFolder().empty()) {
            content::ContentPackOptions packs;
            packs.baseUrl = serverSettings->scheme + "://" + serverSettings->host + ":" +
                            std::to_string(serverSettings->port);
            packs.trustAnchorFile = serverSettings->trustAnchorFile;
            packs.folder = engine.DataFolder() / "content";
            content.Configure(std::move(packs));
        }
    }
    EnsureService<voice::VoiceChatService>("[Velmora Voice]");
    EnsureService<networking::MatchRealtimeService>("[Velmora Match Realtime]");
    EnsureService<social::FriendsService>("[Velmora Friends]");
    EnsureService<networking::PushRegistrationService>("[Velmora Push]");

    // Last, because ConnectAndCheckAsync uses the game service's Instance() without a null check.
    // RetryStartup starts the same task again without passing through Awake.
    StartTask(RunStartupAsync());
}

engine::Task<> VelmoraAppBootstrap::RunStartupAsync() {
    try {
        co_await ConnectAndCheckAsync();
    } catch (const std::exception& error) {
        engine::Log().error("Velmora startup failed: {}", ExceptionFullText(error));
        // The raw error text is kept for StartupError(), while the player sees the fixed wording.
        Block(error.what(), ConnectionErrorTitle, ConnectionErrorMessage, false, "");
        // Must follow Block: the buttons are hung in the overlay that it has just shown, and are
        // left out if that is not found.
        AddRecoveryButtons();
    }
}

engine::Task<> VelmoraAppBootstrap::ConnectAndCheckAsync() {
    networking::QuorviGameService* quorvi = networking::QuorviGameService::Instance();
    co_await quorvi->InitializeAsync();
    const networking::BootstrapResponse response = co_await quorvi->GetBootstrapAsync();
    if (const std::optional<StartRefusal> refusal = ReadRemoteConfiguration(response)) {
        Block(refusal->error, refusal->title, refusal->message, refusal->updateRequired,
              refusal->updateUrl);
        co_return;
    }
    FinishStart();
    _ready = true;

    // Another scene may have become active during the waits above, and then it is left in place.
    // If the service already holds a match, the player goes straight to it instead of the lobby.
    if (GetEngine().ActiveSceneName() == scenes::kBootstrapSceneName) {
        GetEngine().LoadScene(quorvi->CurrentMatch() ? scenes::kMatchSceneName
                                                     : scenes::kLobbySceneName);
    }
}

// Maintenance is tested first, so it wins over an outdated client. A refusal returns before
// anything is written, which leaves the stored values of an earlier start untouched.
std::optional<VelmoraAppBootstrap::StartRefusal> VelmoraAppBootstrap::ReadRemoteConfiguration(
    const networking::BootstrapResponse& response) {
    engine::KeyValueStore& store = engine::Engine::Current().GetStore();
    if (const auto& config = response.config) {
        if (config->maintenance) {
            const std::string message = networking::IsBlank(config->maintenanceMessage)
                                            ? DefaultMaintenanceMessage
                                            : config->maintenanceMessage;
            return StartRefusal{message, MaintenanceTitle, message, false, config->updateUrl};
        }
        // With BuiltInVersion at 1, a minimum of 1 passes and a minimum of 2 is refused.
        if (config->minVersion > BuiltInVersion) {
            return StartRefusal{UpdateMessage, UpdateTitle, UpdateMessage, true, config->updateUrl};
        }
        store.SetInt(VoiceEnabledRemoteKey, config->voiceEnabled ? 1 : 0);
        store.SetInt(ContentCatalogVersionKey, config->contentCatalogVersion);
    } else {
        // An answer without a configuration passes the gates and overwrites earlier values with
        // defaults: voice on, catalog version 1.
        store.SetInt(VoiceEnabledRemoteKey, 1);
        store.SetInt(ContentCatalogVersionKey, 1);
    }
    store.Flush();
    return std::nullopt;
}

void VelmoraAppBootstrap::FinishStart() {
    if (settings::SettingsService* settingsService = settings::SettingsService::Instance()) {
        settingsService->Apply();
    }
    // Content start-up outlives this scene, so the engine owns it rather than this object.
    engine::Engine::Current().Spawn(InitializeContentAsync());
}

engine::Task<> VelmoraAppBootstrap::InitializeContentAsync() {
    content::ContentPackManager* content = content::ContentPackManager::Instance();
    if (!content) co_return;
    try {
        co_await content->InitializeAsync();
    } catch (const std::exception& error) {
        // The task is spawned and not awaited, so the failure ends here and the game goes on.
        engine::Log().warn("Remote content initialization deferred: {}", error.what());
    }
}

void VelmoraAppBootstrap::Block(const std::string& error, const std::string& title,
                                const std::string& message, bool updateRequired,
                                const std::string& updateUrl) {
    // Stays set until RetryStartup clears it for a new attempt.
    _startupError = error;
    // ShowBlockingOverlay is static and is given no engine, so it needs the current one bound.
    engine::Engine::Binding binding(GetEngine());
    ShowBlockingOverlay(title, message, updateRequired, updateUrl);
}

}  // namespace velmora::bootstrap
