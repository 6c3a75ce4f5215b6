/*
 * Brings up the session and the socket to the game server. InitializeAsync builds the client,
 * takes the stored session or logs in as a guest, connects the socket, calls
 * RestoreActiveMatchAsync and only then counts as done. AuthenticateGuestAsync replaces the
 * session and stores its token. EnsureSocketAsync needs both client and session; it lets one
 * caller at a time replace a dead socket, and raises SocketReady once the new one has connected.
 */
#include "networking/services/quorvi_game_service.hpp"

#include <chrono>

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/platform/platform.hpp"
#include "engine/scene/node.hpp"
#include "engine/store/key_value_store.hpp"
#include "networking/services/guest_device_id.hpp"
#include "protocol/store_records.hpp"

namespace velmora::networking {

engine::EngineLocal<QuorviGameService> QuorviGameService::instance_;

namespace {

std::map<std::string, std::string> DeviceVars(const engine::Platform& platform) {
    return {{"os", platform.OperatingSystem()},
            {"model", platform.DeviceModel()},
            {"version", platform.AppVersion()},
            {"language", platform.SystemLanguage()}};
}

}  // namespace

QuorviGameService::~QuorviGameService() {
    // The service's own tasks reference its members: end them before the members go.
    StopAllTasks();
    if (instance_ == this) instance_ = nullptr;
}

void QuorviGameService::Awake() {
    // A second instance returns before it subscribes to the pause event, so one pause is not
    // handled twice.
    if (instance_ && instance_ != this) {
        GetEngine().Destroy(GetNode());
        return;
    }
    instance_ = this;
    GetEngine().MarkSurvivor(GetNode());
    pausedSubscription_ = engine::EventSubscription<bool>(
        GetEngine().ApplicationPaused(), [this](bool paused) { OnApplicationPause(paused); });
}

engine::Task<> QuorviGameService::InitializeAsync() {
    // The flag is set at the very end, so a start that threw on the way can be repeated and begins
    // again with a new client.
    if (initialized_) co_return;

    client_ = std::make_unique<GameServerClient>(settings_);
    const std::string token = GetEngine().GetStore().GetString(SessionKey, "");
    session_.reset();
    if (!token.empty()) {
        // A token that cannot be restored leaves session_ null, which leads to a guest login just
        // as an empty store does.
        if (auto restored = networking::Session::Restore(token)) {
            session_ = std::make_shared<networking::Session>(std::move(*restored));
        }
    }
    // Expiry is tested 5 * 60 = 300 seconds ahead: a session with 200 seconds left is replaced by
    // a new login, one with 400 left is used.
    const auto soon =
        std::chrono::system_clock::now() + std::chrono::seconds(SessionReuseMarginSeconds);
    if (!session_ || session_->HasExpired(soon)) co_await AuthenticateGuestAsync();

    co_await EnsureSocketAsync();
    co_await RestoreActiveMatchAsync();
    initialized_ = true;
}

engine::Task<> QuorviGameService::AuthenticateGuestAsync() {
    if (!client_) throw std::logic_error("QuorviGameService::InitializeAsync has not run.");
    const std::string deviceId = LoadOrCreateGuestDeviceId(GetEngine().GetStore(), GuestDeviceKey);

    auto session = co_await client_->AuthenticateDeviceAsync(deviceId, "", true,
                                                             DeviceVars(GetEngine().GetPlatform()));
    session_ = std::make_shared<networking::Session>(std::move(session));
    // The old answer belonged to the previous session. The mark moves up to the last store call
    // sent, so that no call made before this login has a number above it.
    lastStore_.reset();
    lastStoreCall_ = storeCallsSent_;
    PersistSession();
}

engine::Task<> QuorviGameService::LinkGoogleAsync(std::string oauthAccessToken) {
    RequireSession();
    co_await client_->LinkGoogleAsync(session_, std::move(oauthAccessToken));
}

engine::Task<> QuorviGameService::LinkAppleAsync(std::string appleIdToken) {
    RequireSession();
    co_await client_->LinkAppleAsync(session_, std::move(appleIdToken));
}

void QuorviGameService::RequireSession() const {
    if (!session_ || !client_) throw std::logic_error("Quorvi session is not ready.");
}

void QuorviGameService::PersistSession() {
    if (!session_) return;
    engine::KeyValueStore& store = GetEngine().GetStore();
    store.SetString(SessionKey, session_->AuthToken());
    store.Flush();
}

engine::Task<> QuorviGameService::EnsureSocketAsync() {
    RequireSession();
    // Held until this coroutine ends, also by an exception. Callers that waited here then find the
    // socket connected in the next check and make no second one.
    const auto gate = co_await connectGate_.WaitAsync();

    if (socket_ && socket_->IsConnected()) co_return;
    if (socket_) {
        auto stale = socket_;
        // Marks the close as intended while it runs, so that it can be told from a lost
        // connection. The catch below also lets the flag be cleared when closing fails.
        suppressClosedReconnect_ = true;
        try {
            co_await stale->CloseAsync();
        } catch (...) {
            // A stale socket that fails to close is dropped all the same.
        }
        suppressClosedReconnect_ = false;
    }

    // The old socket's subscriptions end before the new ones are made, so it can no longer call
    // the handlers.
    socketSubscriptions_.clear();
    matchedSubscription_.Reset();
    statusSubscription_.Reset();
    auto socket = client_->NewSocket();
    // Set before connecting: if that throws, the unconnected socket stays here and the next call
    // closes and replaces it. The handlers are attached before connecting too, so that nothing
    // received meanwhile is missed.
    socket_ = socket;
    socketSubscriptions_.emplace_back(
        socket->Closed, [this](const std::string& reason) { OnSocketClosed(reason); });
    socketSubscriptions_.emplace_back(socket->ReceivedError, [](const std::string& error) {
        engine::Log().error("Quorvi socket: {}", error);
    });
    matchedSubscription_ = engine::EventSubscription<const MatchmakerMatched&>(
        socket->ReceivedMatchmakerMatched,
        [this](const MatchmakerMatched& matched) { OnMatchmakerMatched(matched); });
    statusSubscription_ = engine::EventSubscription<const MatchmakerStatus&>(
        socket->ReceivedMatchmakerStatus, [this](const MatchmakerStatus& status) {
            // A status that overtook the cancel of its search is old news.
            if (matchmakingCts_) MatchmakerStatusChanged.Raise(status);
        });

    co_await socket->ConnectAsync(*session_, false, SocketConnectTimeoutSeconds, "en");
    // The watch ends at its first look if its socket is not connected, so it starts only after the
    // connect.
    StartTask(WatchConnectionAsync(socket));
    SocketReady.Raise(*socket);
}

}  // namespace velmora::networking
