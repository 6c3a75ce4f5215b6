/*
 * Gives a test a further player that signs in and opens its socket while it is constructed, so it
 * can join and send at once. Each asynchronous client call goes through app_.Await, and the
 * socket's events fill two public vectors for the test to read.
 */
#include "tests/networking/support/peer.hpp"

namespace velmora::networking::testing {

Peer::Peer(ClientApp& app, const TestServer& server, std::string deviceId)
    : Peer(app, server.ClientSettings(), std::move(deviceId)) {}

Peer::Peer(ClientApp& app, const GameServerSettings& settings, std::string deviceId)
    : app_(app), client_(settings) {
    session_ = std::make_shared<Session>(
        app_.Await(client_.AuthenticateDeviceAsync(std::move(deviceId), "", true, {})));
    Connect();
}

void Peer::Connect() {
    auto socket = client_.NewSocket();
    app_.Await(socket->ConnectAsync(*session_));
    socket_ = socket;
    // Only received starts over with the new socket; matched keeps its earlier entries. The
    // handlers below capture this, so the Peer has to stay at its address while they are
    // subscribed.
    received.clear();
    stateSubscription_ = engine::EventSubscription<const MatchDataMessage&>(
        socket_->ReceivedMatchState,
        [this](const MatchDataMessage& state) { received.push_back(state); });
    matchedSubscription_ = engine::EventSubscription<const MatchmakerMatched&>(
        socket_->ReceivedMatchmakerMatched,
        [this](const MatchmakerMatched& result) { matched.push_back(result); });
}

JoinedMatch Peer::Join(const std::string& matchId) {
    return app_.Await(socket_->JoinMatchAsync(matchId));
}

std::string Peer::Rpc(const std::string& id, const std::string& body) {
    return app_.Await(client_.RpcAsync(session_, id, body));
}

void Peer::Send(const std::string& matchId, std::int64_t opCode, const std::string& data) {
    app_.Await(socket_->SendMatchStateAsync(matchId, opCode, data));
}

}  // namespace velmora::networking::testing
