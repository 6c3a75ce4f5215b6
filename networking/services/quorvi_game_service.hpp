#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/engine_local.hpp"
#include "engine/event.hpp"
#include "engine/scene/component.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"
#include "networking/client/game_server_client.hpp"
#include "networking/client/game_server_settings.hpp"
#include "networking/client/realtime_socket.hpp"
#include "networking/client/session.hpp"
#include "networking/services/connect_gate.hpp"
#include "protocol/economy_snapshots.hpp"
#include "protocol/procedures.hpp"
#include "protocol/record_json.hpp"
#include "protocol/socket_messages.hpp"

namespace velmora::networking {

// The client's one hub to the game server: the guest session, the remote procedures,
// matchmaking and private rooms, the joined match with its reconnection, and the sending
// of match messages. One instance lives for the whole run of the app.
class QuorviGameService : public engine::Component {
  public:
    static constexpr const char* SessionKey = "velmora.quorvi.session";
    static constexpr const char* GuestDeviceKey = "velmora.guest.device";
    static constexpr const char* ActiveMatchKey = "velmora.active.match";
    // Seconds before each reconnection attempt; after the last, attempts go on at its wait.
    static constexpr std::array<double, 5> ReconnectWaits{1, 2, 4, 6, 8};
    // A restored session must stay valid this long to be used without a new login.
    static constexpr int SessionReuseMarginSeconds = 5 * 60;
    static constexpr int SocketConnectTimeoutSeconds = 30;
    // While a match is joined: a ping after this many seconds without a frame from the
    // server, and the connection called slow when the ping has had no answer this long.
    static constexpr double HeartbeatSeconds = 2;
    static constexpr double SlowAfterSeconds = 3;

    static QuorviGameService* Instance() { return instance_; }

    ~QuorviGameService() override;

    // Where the server is; takes effect at the next InitializeAsync.
    void Configure(GameServerSettings settings) { settings_ = std::move(settings); }
    const GameServerSettings& Settings() const { return settings_; }

    GameServerClient* Client() const { return client_.get(); }
    const networking::Session* Session() const { return session_.get(); }
    RealtimeSocket* Socket() const { return socket_.get(); }
    const JoinedMatch* CurrentMatch() const { return currentMatch_ ? &*currentMatch_ : nullptr; }
    bool Initialized() const { return initialized_; }
    std::shared_ptr<networking::Session> SharedSession() const { return session_; }
    // The current socket, kept alive by the holder even after it is replaced.
    std::shared_ptr<RealtimeSocket> SharedSocket() const { return socket_; }

    // --- connection and session
    engine::Task<> InitializeAsync();
    engine::Task<> AuthenticateGuestAsync();
    engine::Task<> LinkGoogleAsync(std::string oauthAccessToken);
    engine::Task<> LinkAppleAsync(std::string appleIdToken);
    engine::Task<> EnsureSocketAsync();
    void RequireSession() const;
    void PersistSession();

    // --- remote procedures
    engine::Task<PlayerHomeResponse> GetPlayerHomeAsync();
    engine::Task<DailyLoginResponse> ClaimDailyLoginAsync();
    engine::Task<MissionClaimResponse> ClaimMissionAsync(std::string missionId);
    // The last store answer of this session (catalogue, inventory, wallet), or nullptr when
    // none has come yet.
    const StoreResponse* LastStore() const { return lastStore_.get(); }
    engine::Task<StoreResponse> GetStoreAsync();
    engine::Task<StoreResponse> PurchaseStoreItemAsync(std::string itemId);
    engine::Task<StoreResponse> EquipStoreItemAsync(std::string itemId);
    engine::Task<SeasonStatusResponse> GetSeasonStatusAsync();
    engine::Task<SeasonClaimResponse> ClaimSeasonTierAsync(int tier, bool premium);
    engine::Task<BootstrapResponse> GetBootstrapAsync();
    engine::Task<TournamentStatusResponse> GetTournamentStatusAsync();
    engine::Task<TournamentStatusResponse> RegisterTournamentAsync();
    engine::Task<TournamentStatusResponse> UnregisterTournamentAsync();
    engine::Task<EventsStatusResponse> GetEventsStatusAsync();
    engine::Task<AchievementsStatusResponse> GetAchievementsStatusAsync();
    engine::Task<AchievementClaimResponse> ClaimAchievementAsync(std::string achievementId);
    engine::Task<ChestsStatusResponse> GetChestsStatusAsync();
    engine::Task<ChestClaimResponse> ClaimChestAsync(std::string chestType);
    engine::Task<PushRegisterResponse> RegisterPushTokenAsync(std::string token,
                                                              std::string platform,
                                                              std::string locale);
    engine::Task<PushRegisterResponse> UnregisterPushTokenAsync(std::string token);
    engine::Task<PushStatusResponse> GetPushStatusAsync();
    engine::Task<ProfileResponse> GetProfileAsync();
    engine::Task<ProfileResponse> UpdateProfileAsync(std::string displayName, std::string avatarUrl,
                                                     std::string country, std::string flag);
    engine::Task<RoomRpcResponse> CreatePrivateRoomAsync(int players, std::string mode, bool quick);
    engine::Task<RoomRpcResponse> FindRoomByCodeAsync(std::string code);
    engine::Task<VoiceTicketResponse> RequestVoiceTicketAsync(std::string matchId, bool teamOnly);
    engine::Task<PlayerReportResponse> ReportPlayerAsync(std::string matchId,
                                                         std::string targetUserId,
                                                         std::string category, std::string details);
    // A page of the player's ended matches after `cursor` (empty: the newest), and the replay
    // of one of them.
    engine::Task<MatchHistoryResponse> GetMatchHistoryAsync(std::string cursor, int limit);
    engine::Task<MatchReplayResponse> GetMatchReplayAsync(std::string matchId);
    // The raw call behind the operations above: the answer's JSON text.
    engine::Task<std::string> CallRpcAsync(std::string id, std::string body);
    // One remote procedure of protocol/procedures.hpp: `request` as the body, the answer read
    // into its record. The caller includes the headers of both records.
    template <class Procedure>
    engine::Task<typename Procedure::Response> Call(const typename Procedure::Request& request) {
        return RpcAsync<typename Procedure::Response>(Procedure::Id, ToBody(request));
    }
    template <class Procedure>
    requires std::is_void_v<typename Procedure::Request> engine::Task<typename Procedure::Response>
    Call() {
        return RpcAsync<typename Procedure::Response>(Procedure::Id, std::string(kEmptyBody));
    }

    // --- matchmaking
    engine::Task<MatchmakerTicket> StartMatchmakingAsync(int players, std::string mode,
                                                         bool ranked);
    engine::Task<> CancelMatchmakingAsync();
    // The ticket queued now, or null.
    const MatchmakerTicket* ActiveMatchmakerTicket() const {
        return activeMatchmakerTicket_ ? &*activeMatchmakerTicket_ : nullptr;
    }

    // --- match session
    engine::Task<JoinedMatch> JoinMatchAsync(std::string matchId);
    // Watches a friend's running match: it becomes the current match, seen from no seat
    // (`self.color` -1), until LeaveCurrentMatchAsync; a lost socket watches again.
    engine::Task<JoinedMatch> WatchFriendAsync(std::string friendUserId);
    // The friend whose match is watched; empty while playing or outside a match.
    const std::string& WatchedFriend() const { return watchedFriend_; }
    bool Spectating() const { return currentMatch_ && !watchedFriend_.empty(); }
    // Whether `matchId` is the match this client last left: its frames still on the way
    // (the server sent them before it took the leave) show nothing any more.
    bool HasLeft(std::string_view matchId) const {
        return !leftMatch_.empty() && leftMatch_ == matchId;
    }
    engine::Task<> LeaveCurrentMatchAsync();
    engine::Task<> RejoinCurrentMatchAsync();
    void ClearCurrentMatch();
    // Tries socket and match again at once (the player's RETRY); when that fails, attempts go
    // on in the background at the last reconnect wait.
    void RetryConnectionNow();
    engine::Task<> SendMatchStateAsync(std::int64_t opcode, std::optional<std::string> json);

    // --- app lifecycle: pause and resume come from the engine's event; focus and quit are
    // called by the app's host when the platform reports them
    void OnApplicationPause(bool paused);
    void OnApplicationFocus(bool focused);
    void OnApplicationQuit();

    engine::Event<RealtimeSocket&> SocketReady;
    engine::Event<const JoinedMatch&> MatchJoined;
    engine::Event<const std::string&> ConnectionLost;
    engine::Event<> ConnectionRestored;
    // The reconnect attempts have failed: after the fifth of a connection loss, and after
    // the one of a RETRY. Attempts still go on in the background.
    engine::Event<> ReconnectAttemptsFailed;
    // The server of the joined match has not answered for a while (true), or has answered
    // again or the socket is gone (false). A socket the transport then gives up on raises
    // ConnectionLost as usual.
    engine::Event<bool> ConnectionSlowChanged;
    bool ConnectionSlow() const { return connectionSlow_; }
    // Stage, and skill window (-1 for none).
    engine::Event<int, int> MatchmakingStageChanged;
    // What the server's matchmaker found for the queued ticket.
    engine::Event<const MatchmakerStatus&> MatchmakerStatusChanged;
    // The wallet as the newest answer that carries it has it (a purchase, a claim, the
    // profile): the one place the client learns of a new balance. An answer that overtook a
    // later call's is not announced.
    engine::Event<const WalletSnapshot&> WalletChanged;
    // An item was equipped: the profile's cosmetics are no longer those it was read with.
    engine::Event<> EquipmentChanged;

  protected:
    void Awake() override;

  private:
    template <class Response>
    engine::Task<Response> RpcAsync(std::string_view id, std::string body) {
        RequireSession();
        const std::uint64_t call = ++callsSent_;
        const std::string text =
            co_await client_->RpcAsync(session_, std::string(id), std::move(body));
        Response answer = ParseBody<Response>(text);
        AnnounceWallet(call, answer);
        co_return answer;
    }
    // A store procedure whose answer becomes LastStore(), unless the answer to a later call
    // came first (answers may overtake each other).
    engine::Task<StoreResponse> StoreRpcAsync(std::string_view id, std::string body);
    // Raises WalletChanged with the wallet the answer to `call` carries, if any.
    template <class Response>
    void AnnounceWallet(std::uint64_t call, const Response& answer) {
        if constexpr (requires { answer.wallet; }) {
            if (answer.wallet && call > lastWalletCall_) {
                lastWalletCall_ = call;
                WalletChanged.Raise(*answer.wallet);
            }
        }
    }

    void OnSocketClosed(const std::string& reason);
    void OnMatchmakerMatched(const MatchmakerMatched& matched);
    engine::Task<> JoinMatchedAsync(MatchmakerMatched matched);
    engine::Task<MatchmakerTicket> AddMatchmakerStageAsync(int players, const std::string& mode,
                                                           bool ranked, int rating,
                                                           const std::string& region, int stage);
    engine::Task<> WidenMatchmakingAsync(int players, std::string mode, bool ranked, int rating,
                                         std::string region, engine::CancellationToken token);
    engine::Task<> RemoveTicketQuietlyAsync(std::string ticket);

    void PersistActiveMatch();
    engine::Task<> RestoreActiveMatchAsync();
    void StartReconnectLoop(bool retryNow = false);
    engine::Task<> ReconnectLoopAsync(engine::CancellationToken token, bool retryNow);
    engine::Task<> TryResumeConnectionAsync();
    // Runs for the life of `socket` (docs/protocol.md, section 5: ping and pong).
    engine::Task<> WatchConnectionAsync(std::shared_ptr<RealtimeSocket> socket);
    engine::Task<> PingQuietlyAsync(std::shared_ptr<RealtimeSocket> socket);
    void SetConnectionSlow(bool slow);
    // Stores, persists and announces the match; returns it.
    JoinedMatch SetCurrentMatch(JoinedMatch match);

    static engine::EngineLocal<QuorviGameService> instance_;

    GameServerSettings settings_;
    std::unique_ptr<GameServerClient> client_;
    std::shared_ptr<networking::Session> session_;
    std::shared_ptr<RealtimeSocket> socket_;
    std::vector<engine::EventSubscription<const std::string&>> socketSubscriptions_;
    engine::EventSubscription<const MatchmakerMatched&> matchedSubscription_;
    engine::EventSubscription<const MatchmakerStatus&> statusSubscription_;
    std::optional<JoinedMatch> currentMatch_;
    std::string watchedFriend_;
    std::string leftMatch_;  // the match LeaveCurrentMatchAsync last left
    std::unique_ptr<StoreResponse> lastStore_;
    std::uint64_t storeCallsSent_ = 0;
    std::uint64_t lastStoreCall_ = 0;  // the call whose answer lastStore_ is
    std::uint64_t callsSent_ = 0;
    std::uint64_t lastWalletCall_ = 0;  // the call whose wallet was announced last
    bool initialized_ = false;

    ConnectGate connectGate_;
    std::optional<engine::CancellationSource> reconnectCts_;
    std::optional<engine::CancellationSource> matchmakingCts_;
    std::optional<MatchmakerTicket> activeMatchmakerTicket_;
    bool quitting_ = false;
    bool connectionSlow_ = false;
    bool suppressClosedReconnect_ = false;
    engine::EventSubscription<bool> pausedSubscription_;
};

}  // namespace velmora::networking
