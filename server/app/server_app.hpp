#pragma once

#include <memory>
#include <thread>

#include "server/config/server_config.hpp"
#include "server/progression/progression_clock.hpp"
#include "server/progression/progression_rules.hpp"
#include "server/voice/voice_rooms.hpp"

namespace velmora::server {

class NetServer;
class DbWorker;
class GameHub;
class HttpApi;
class ContentHost;
class TokenSigner;
class StoreCatalog;
class VoiceGateway;
class VoiceRoomTokens;
class TournamentEngine;
struct TournamentRules;

// The whole server: storage, the realtime hub, the HTTP endpoints and the network
// thread, wired together. Opening it migrates the database and brings back the
// matches a previous run left running.
class ServerApp {
  public:
    explicit ServerApp(ServerConfig config);
    ~ServerApp();
    ServerApp(const ServerApp&) = delete;
    ServerApp& operator=(const ServerApp&) = delete;

    // Binds the port (0 picks a free one) and returns it.
    int Listen();
    // Serves on this thread until SIGINT or SIGTERM.
    void RunUntilSignal();
    // Serves on a thread of its own until Stop().
    void Start();
    void Stop();
    // The voice datagram port once bound; 0 when it could not be (voice then goes over the
    // WebSocket only).
    int VoiceUdpPort() const { return voiceUdpPort_; }
    // The operators' port once bound (admin.listen); 0 when it is off.
    int AdminPort() const { return adminPort_; }
    // Thread-safe: read on the network thread while the server runs.
    VoiceCounters VoiceCountersNow();

  private:
    void ListenVoice(int port);
    // Binds admin.listen, when set, and serves the figures there.
    void ListenAdmin();

    ServerConfig config_;
    std::unique_ptr<StoreCatalog> catalog_;
    std::unique_ptr<ProgressionRules> rules_;
    std::unique_ptr<ProgressionClock> clock_;
    std::unique_ptr<TournamentRules> tournamentRules_;
    std::unique_ptr<TokenSigner> signer_;
    std::unique_ptr<NetServer> net_;
    std::unique_ptr<DbWorker> db_;
    std::unique_ptr<GameHub> hub_;
    std::unique_ptr<TournamentEngine> tournaments_;
    std::unique_ptr<ContentHost> content_;
    std::unique_ptr<VoiceRoomTokens> voiceTokens_;
    std::unique_ptr<VoiceGateway> voiceGateway_;
    std::unique_ptr<VoiceRooms> voiceRooms_;
    std::unique_ptr<HttpApi> api_;
    int voiceUdpPort_ = 0;
    int adminPort_ = 0;
    std::thread thread_;
};

}  // namespace velmora::server
