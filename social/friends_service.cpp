/*
 * Sends friend, block, invite and notification requests through the game-server client, and passes
 * pushed notifications on as events. Start subscribes to new sockets and binds one that is already
 * there; from then on BindSocket leads the socket's notifications to OnNotification, which raises
 * the general event and, for a usable room invite, the specific one as well. Most requests begin
 * with RequireReady, which throws when the service, its client or its session is absent. Joining
 * from an invite checks its own preconditions instead.
 */
#include "social/friends_service.hpp"

#include <stdexcept>
#include <vector>

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "protocol/procedures.hpp"
#include "ui/text_rules.hpp"

namespace velmora::social {
namespace {

using networking::QuorviGameService;

// The game-server service with its client and session, or the "not ready" failure.
QuorviGameService& RequireReady() {
    QuorviGameService* quorvi = QuorviGameService::Instance();
    // The service is tested before it is asked for its client and session. Callers rely on this
    // check when they dereference Client() without a test of their own.
    if (!quorvi || !quorvi->Client() || !quorvi->Session()) {
        throw std::logic_error(FriendsService::NotReady);
    }
    return *quorvi;
}

}  // namespace

engine::EngineLocal<FriendsService> FriendsService::instance_;

FriendsService::~FriendsService() {
    // The pointer is cleared here and not in OnDestroy, so Instance() keeps returning the object
    // until its destructor runs. A destroyed duplicate leaves the pointer alone.
    if (instance_ == this) instance_ = nullptr;
}

void FriendsService::Awake() {
    if (instance_ && instance_ != this) {
        GetEngine().Destroy(GetNode());
        return;
    }
    instance_ = this;
    GetEngine().MarkSurvivor(GetNode());
}

void FriendsService::Start() {
    QuorviGameService* quorvi = QuorviGameService::Instance();
    // The game service must exist by now, since Start is the only place that subscribes to
    // SocketReady.
    if (!quorvi) return;
    // The event covers sockets that become ready later, and the direct look below covers one that
    // was ready before this subscription. If both deliver the same socket, BindSocket ignores the
    // second call.
    socketReadySubscription_ = engine::EventSubscription<networking::RealtimeSocket&>(
        quorvi->SocketReady, [this](networking::RealtimeSocket& socket) { BindSocket(socket); });
    if (networking::RealtimeSocket* socket = quorvi->Socket()) BindSocket(*socket);
}

void FriendsService::OnDestroy() {
    // The callback captures this, so it has to end with the component. Resetting it first also
    // means that no new socket is bound after UnbindSocket.
    socketReadySubscription_.Reset();
    UnbindSocket();
}

void FriendsService::BindSocket(networking::RealtimeSocket& socket) {
    // The address alone could be that of a new socket where a discarded one was.
    if (&socket == boundSocket_ && notificationSubscription_.Active()) return;
    // Dropping the old subscription first leaves at most one socket feeding OnNotification.
    UnbindSocket();
    boundSocket_ = &socket;
    notificationSubscription_ = engine::EventSubscription<const networking::Notification&>(
        socket.ReceivedNotification,
        [this](const networking::Notification& notification) { OnNotification(notification); });
}

void FriendsService::UnbindSocket() {
    notificationSubscription_.Reset();
    boundSocket_ = nullptr;
}

void FriendsService::OnNotification(const networking::Notification& notification) {
    NotificationReceived.Raise(notification);
    // Both the code and the subject must match; a notification with only one of them stops after
    // the general event.
    if (notification.code != RoomInviteCode || notification.subject != RoomInviteSubject) return;
    try {
        // Empty content is replaced by kEmptyBody, so the parser is not handed an empty string.
        const std::string content = notification.content.empty()
                                        ? std::string(networking::kEmptyBody)
                                        : notification.content;
        const auto invite = networking::ParseBody<networking::RoomInvitePayload>(content);
        // An invite that parses but has a blank room code is dropped without a log entry, while a
        // parse error ends in the warning below.
        if (networking::IsBlank(invite.roomCode)) return;
        RoomInviteReceived.Raise(invite);
    } catch (const std::exception& error) {
        engine::Log().warn("Invalid room invite notification: {}", error.what());
    }
}

engine::Task<networking::FriendList> FriendsService::ListFriendsAsync() {
    QuorviGameService& quorvi = RequireReady();
    co_return co_await quorvi.Client()->ListFriendsAsync(quorvi.SharedSession());
}

engine::Task<> FriendsService::AddOrAcceptFriendByIdAsync(std::string userId) {
    QuorviGameService& quorvi = RequireReady();
    // Readiness is checked first, so a blank id given while the service is not ready reports
    // NotReady and not this error.
    if (networking::IsBlank(userId)) throw std::invalid_argument("userId_required");
    std::vector<std::string> ids{std::move(userId)};
    // The first list holds ids and the second usernames; only one of them is filled here.
    co_await quorvi.Client()->AddFriendsAsync(quorvi.SharedSession(), std::move(ids), {});
}

engine::Task<> FriendsService::AddOrAcceptFriendByUsernameAsync(std::string username) {
    QuorviGameService& quorvi = RequireReady();
    if (networking::IsBlank(username)) throw std::invalid_argument("username_required");
    // Surrounding white space is removed, so " player1 " is sent as "player1". Ids are sent as
    // given.
    std::vector<std::string> usernames{networking::TrimWhiteSpace(username)};
    co_await quorvi.Client()->AddFriendsAsync(quorvi.SharedSession(), {}, std::move(usernames));
}

engine::Task<> FriendsService::DeleteOrRejectFriendAsync(std::string userId) {
    QuorviGameService& quorvi = RequireReady();
    // A blank id ends quietly without a request, unlike in the two add methods, which throw.
    if (networking::IsBlank(userId)) co_return;
    std::vector<std::string> ids{std::move(userId)};
    co_await quorvi.Client()->DeleteFriendsAsync(quorvi.SharedSession(), std::move(ids));
}

engine::Task<> FriendsService::BlockFriendAsync(std::string userId) {
    QuorviGameService& quorvi = RequireReady();
    if (networking::IsBlank(userId)) co_return;
    std::vector<std::string> ids{std::move(userId)};
    co_await quorvi.Client()->BlockFriendsAsync(quorvi.SharedSession(), std::move(ids));
}

engine::Task<> FriendsService::SendRoomInviteAsync(std::string targetUserId, std::string roomCode) {
    QuorviGameService& quorvi = RequireReady();
    const networking::RoomInviteRequest request{.targetUserId = std::move(targetUserId),
                                                .roomCode = std::move(roomCode)};
    co_await quorvi.Client()->RpcAsync(quorvi.SharedSession(),
                                       std::string(networking::procedure::RoomInvite::Id),
                                       networking::ToBody(request));
}

engine::Task<networking::JoinedMatch> FriendsService::JoinRoomInviteAsync(
    const networking::RoomInvitePayload* invite) {
    // The null test must come first. A null invite and a blank code give the same error, before
    // the service is looked up.
    if (!invite || networking::IsBlank(invite->roomCode)) {
        throw std::invalid_argument("invalid_room_invite");
    }
    // The code is copied into the coroutine before the first co_await, because the invite belongs
    // to the caller and may be gone when the coroutine resumes.
    const std::string roomCode = invite->roomCode;
    QuorviGameService* quorvi = QuorviGameService::Instance();
    if (!quorvi) throw std::logic_error("Quorvi session is not ready.");
    const networking::RoomRpcResponse room = co_await quorvi->FindRoomByCodeAsync(roomCode);
    // Joining needs the match id, which only the lookup by room code supplies; if the lookup
    // throws, no join is attempted.
    co_return co_await quorvi->JoinMatchAsync(room.matchId);
}

engine::Task<networking::NotificationList> FriendsService::ListNotificationsAsync(int limit) {
    QuorviGameService& quorvi = RequireReady();
    co_return co_await quorvi.Client()->ListNotificationsAsync(quorvi.SharedSession(), limit);
}

}  // namespace velmora::social
