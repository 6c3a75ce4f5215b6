#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/headless/headless_app.hpp"
#include "networking/client/game_server_settings.hpp"

namespace velmora::bootstrap {
class VelmoraAppBootstrap;
}
namespace velmora::lobby {
class LobbyController;
}
namespace velmora::networking {
class MatchRealtimeService;
class QuorviGameService;
}  // namespace velmora::networking
namespace velmora::presentation {
class MatchPresentationController;
class PawnView;
}  // namespace velmora::presentation

namespace velmora::testing {

// The whole game app, headless (1080 x 1920 unless told another size) with the manual clock,
// started from its "Bootstrap" scene against a game server. Drawing is off unless a screenshot is
// asked for. A data folder holds the persisted store: a second client on the same folder is the
// same installation started again.
class GameClient {
  public:
    static constexpr double FrameSeconds = 1.0 / 30.0;

    GameClient(networking::GameServerSettings server, std::filesystem::path dataFolder,
               engine::ScreenSize screen = {1080, 1920});
    ~GameClient();

    engine::HeadlessApp& App() { return *app_; }
    engine::Engine& Engine() { return app_->GetEngine(); }
    const std::filesystem::path& DataFolder() const { return dataFolder_; }

    // Stops the app (as when its process ends) and starts it again on the same data.
    void Restart();

    // One frame, `seconds` later on this client's clock.
    void Frame(double seconds = FrameSeconds);
    std::string Scene();

    bootstrap::VelmoraAppBootstrap* Bootstrap();
    lobby::LobbyController* Lobby();
    presentation::MatchPresentationController* Presenter();
    networking::QuorviGameService* Quorvi();
    networking::MatchRealtimeService* Realtime();

    // A tap on the active node of that name (hit-tested); false when there is none.
    bool Tap(const std::string& nodeName);
    std::string TextOf(const std::string& nodeName);
    // Plays like a person: draws when the card button takes clicks, else picks the first
    // pawn that may move. True when it tapped something.
    bool PlayTurnStep();

    void Screenshot(const std::filesystem::path& file);
    // Saves the settings with this language ("en", "ar"), as the settings screen does.
    void ChooseLanguage(const std::string& language);

  private:
    void Launch();

    networking::GameServerSettings server_;
    std::filesystem::path dataFolder_;
    engine::ScreenSize screen_;
    std::unique_ptr<engine::HeadlessApp> app_;
};

// Frames for every client in turn, with a short sleep for the network between rounds,
// until `done` holds; false after `wallSeconds`.
bool PumpUntil(std::initializer_list<GameClient*> clients, const std::function<bool()>& done,
               double wallSeconds = 20);

// `host` opens a private room for two from its lobby and `guest` joins it by its code, as
// players do; `whileWaiting` runs when the host's waiting screen shows the room's code. True
// once the guest has asked to join (wait for the match with the scenes' own conditions).
bool MeetInPrivateRoom(GameClient& host, GameClient& guest,
                       const std::function<void()>& whileWaiting = {});

// Whether `client` shows an online match with its own seat.
bool InOnlineMatch(GameClient& client);

// Both clients in the lobby with their profiles, then MeetInPrivateRoom. True once both show
// the started match.
bool StartPrivateMatch(GameClient& host, GameClient& guest,
                       const std::function<void()>& whileWaiting = {});

// A new, empty data folder of its own, removed when the test program ends.
std::filesystem::path NewDataFolder();

}  // namespace velmora::testing
