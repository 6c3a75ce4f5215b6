/*
 * Runs the whole app headless as one client of a game server and offers the taps, lookups and
 * waits that tests play it with. Launch() builds an engine on the client's data folder, and
 * Restart() repeats that on the same folder. Nothing advances by itself: taps and saved settings
 * take their course in the frames that Frame() or PumpUntil() run. Several clients can live in one
 * process, so code that touches a client's app from outside a frame binds its engine first. The
 * free functions at the end build on this to bring two clients from the lobby into one match.
 */
#include "tests/app/support/game_client.hpp"

#include <chrono>
#include <deque>
#include <thread>

#include "app/game_scenes.hpp"
#include "app/velmora_app_bootstrap.hpp"
#include "engine/platform/platform.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_input.hpp"
#include "lobby/lobby_controller.hpp"
#include "match/match_presentation_controller.hpp"
#include "match/pawn_view.hpp"
#include "networking/services/match_realtime_service.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "settings/settings_service.hpp"
#include "tests/support/temp_path.hpp"
#include "ui/scene_names.hpp"

namespace velmora::testing {

std::filesystem::path NewDataFolder() {
    // A restarted client comes back on its folder, so the folders last until the test
    // program ends.
    static std::deque<TempFolder> folders;
    // A deque grows without moving its elements, so the earlier TempFolder objects, which remove
    // their folder when they go, stay untouched.
    return folders.emplace_back("velmora-game-test").Path();
}

GameClient::GameClient(networking::GameServerSettings server, std::filesystem::path dataFolder,
                       engine::ScreenSize screen)
    : server_(std::move(server)), dataFolder_(std::move(dataFolder)), screen_(screen) {
    Launch();
}

void GameClient::Launch() {
    app_ = std::make_unique<engine::HeadlessApp>(
        screen_.width, screen_.height,
        engine::EngineOptions{.dataFolder = dataFolder_, .assetsFolder = {}});
    engine::Engine& engine = app_->GetEngine();
    // Drawing, language and version are set before the bootstrap scene loads, so that its startup
    // code finds them in place.
    engine.SetDrawEnabled(false);
    engine.GetPlatform().SetSystemLanguage("English", "en");
    engine.GetPlatform().SetAppVersion("1.0.0");
    bootstrap::RegisterGameScenes(engine, server_);
    engine.LoadScene(scenes::kBootstrapSceneName);
    Frame();
}

GameClient::~GameClient() {
    engine::Engine::Binding binding(app_->GetEngine());
    app_.reset();
}

// Engine references and component pointers taken from this client before the call dangle
// afterwards and must be looked up again.
void GameClient::Restart() {
    {
        // The inner braces end this binding before Launch() creates the next engine.
        engine::Engine::Binding binding(app_->GetEngine());
        app_.reset();
    }
    Launch();
}

void GameClient::Frame(double seconds) {
    app_->Frame(seconds);
}

std::string GameClient::Scene() {
    return Engine().ActiveSceneName();
}

bootstrap::VelmoraAppBootstrap* GameClient::Bootstrap() {
    return Engine().FindComponent<bootstrap::VelmoraAppBootstrap>();
}

lobby::LobbyController* GameClient::Lobby() {
    return Engine().FindComponent<lobby::LobbyController>();
}

presentation::MatchPresentationController* GameClient::Presenter() {
    auto* presenter = Engine().FindComponent<presentation::MatchPresentationController>();
    // A disabled presenter counts as none, so callers need only one null check to know whether a
    // match is showing.
    return presenter && presenter->Enabled() ? presenter : nullptr;
}

networking::QuorviGameService* GameClient::Quorvi() {
    return Engine().FindComponent<networking::QuorviGameService>();
}

networking::MatchRealtimeService* GameClient::Realtime() {
    return Engine().FindComponent<networking::MatchRealtimeService>();
}

// True says that the node was found and clicked at, not that the click had an effect; wait for the
// effect with PumpUntil().
bool GameClient::Tap(const std::string& nodeName) {
    engine::Node* node = Engine().FindNode(nodeName);
    if (!node) return false;
    engine::Engine::Binding binding(Engine());
    app_->Input().Click(*node);
    return true;
}

// A missing node, a node without a text and an empty text all give "", so an expected "" does not
// prove that the label exists.
std::string GameClient::TextOf(const std::string& nodeName) {
    engine::Node* node = Engine().FindNode(nodeName);
    if (!node) return "";
    if (auto* text = node->GetComponent<engine::Text>()) return text->GetText();
    return "";
}

// Makes one tap at most, so a turn takes several calls with frames between them.
bool GameClient::PlayTurnStep() {
    presentation::MatchPresentationController* presenter = Presenter();
    if (!presenter) return false;
    if (presenter->Views().cardButton && presenter->Views().cardButton->IsInteractable()) {
        engine::Engine::Binding binding(Engine());
        app_->Input().Click(presenter->Views().cardButton->GetNode());
        return true;
    }
    for (presentation::PawnView* pawn : presenter->Views().pawns) {
        if (pawn && pawn->Selectable()) {
            engine::Engine::Binding binding(Engine());
            app_->Input().Click(pawn->GetNode());
            return true;
        }
    }
    return false;
}

void GameClient::Screenshot(const std::filesystem::path& file) {
    Engine().RequestScreenshot(file);
    // The frame after the request produces the picture; zero seconds keeps the client's clock
    // where it was.
    Frame(0);
}

void GameClient::ChooseLanguage(const std::string& language) {
    engine::Engine::Binding bound(Engine());
    // Starts from the current values, so that saving a new language leaves the other settings
    // alone.
    settings::SettingsValues values = settings::SettingsService::Instance()->Values();
    values.language = language;
    settings::SettingsService::Instance()->Save(values);
}

bool PumpUntil(std::initializer_list<GameClient*> clients, const std::function<bool()>& done,
               double wallSeconds) {
    // The limit is wall time because the server answers in real time, while each round moves a
    // client's clock by 1/30 s however short it was. With a sleep of only 0.3 ms per round, game
    // time can run far ahead of real time.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    // The condition is tested before the deadline, so one that already holds returns true without
    // running a frame.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        for (GameClient* client : clients) client->Frame();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return true;
}

// Both clients must already be in the lobby: Lobby() is dereferenced here without a null check.
bool MeetInPrivateRoom(GameClient& host, GameClient& guest,
                       const std::function<void()>& whileWaiting) {
    if (!host.Tap("PrivateRoom") || !host.Tap("CreateTwoClassic")) return false;
    if (!PumpUntil({&host, &guest}, [&] { return !host.Lobby()->CurrentRoomCode().empty(); }))
        return false;
    if (whileWaiting) whileWaiting();
    if (!guest.Tap("PrivateRoom")) return false;
    guest.Lobby()->joinCodeInput->SetText(host.Lobby()->CurrentRoomCode());
    return guest.Tap("Join");
}

bool InOnlineMatch(GameClient& client) {
    // Colour 0 is a valid seat; a negative value means that the client has no seat of its own yet.
    return client.Presenter() && client.Presenter()->LocalColor() >= 0;
}

bool StartPrivateMatch(GameClient& host, GameClient& guest,
                       const std::function<void()>& whileWaiting) {
    // Each of the three waits on the way, two here and one in MeetInPrivateRoom(), has its own
    // limit of 20 seconds, so a failing start can take about a minute.
    const bool inLobby = PumpUntil({&host, &guest}, [&] {
        return host.Lobby() && host.Lobby()->CurrentProfile() && guest.Lobby() &&
               guest.Lobby()->CurrentProfile();
    });
    if (!inLobby || !MeetInPrivateRoom(host, guest, whileWaiting)) return false;
    return PumpUntil({&host, &guest}, [&] { return InOnlineMatch(host) && InOnlineMatch(guest); });
}

}  // namespace velmora::testing
