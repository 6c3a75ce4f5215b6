#pragma once

#include <memory>
#include <string>
#include <vector>

#include "networking/client/game_server_client.hpp"
#include "networking/client/realtime_socket.hpp"
#include "tests/networking/support/client_app.hpp"

namespace velmora::networking::testing {

// A second player beside the app's own services: the client library used directly, on
// the app's main loop, with a device id of its own.
class Peer {
  public:
    Peer(ClientApp& app, const TestServer& server, std::string deviceId);
    // A peer that reaches the server through `settings` (a relay in front of it).
    Peer(ClientApp& app, const GameServerSettings& settings, std::string deviceId);

    GameServerClient& Client() { return client_; }
    std::shared_ptr<Session> SessionPtr() { return session_; }
    RealtimeSocket& Socket() { return *socket_; }
    const std::string& UserId() const { return session_->UserId(); }

    // Opens a fresh socket (a second socket of the same user replaces the first).
    void Connect();
    JoinedMatch Join(const std::string& matchId);
    std::string Rpc(const std::string& id, const std::string& body);
    void Send(const std::string& matchId, std::int64_t opCode, const std::string& data);

    // Every match message received on the current socket.
    std::vector<MatchDataMessage> received;
    std::vector<MatchmakerMatched> matched;

  private:
    ClientApp& app_;
    GameServerClient client_;
    std::shared_ptr<Session> session_;
    std::shared_ptr<RealtimeSocket> socket_;
    engine::EventSubscription<const MatchDataMessage&> stateSubscription_;
    engine::EventSubscription<const MatchmakerMatched&> matchedSubscription_;
};

}  // namespace velmora::networking::testing
