/*
 * Sends the game server's HTTP calls and turns the answers into sessions, lists or plain text.
 * Calls made for a user go through SessionCallAsync, which refreshes a session close to expiry and
 * adds its bearer token; signing in and refreshing use the server key instead. Both routes end in
 * CallAsync, where transport failures and error statuses become exceptions. Methods that build
 * JSON are plain functions that hand a finished string to a coroutine.
 */
#include "networking/client/game_server_client.hpp"

#include <chrono>
#include <nlohmann/json.hpp>

#include "base/base64.hpp"
#include "networking/client/game_server_error.hpp"
#include "protocol/record_keys.hpp"
#include "protocol/session_records.hpp"

namespace velmora::networking {

namespace {

// A session about to expire is refreshed before a call when it has a refresh token.
constexpr auto kRefreshMargin = std::chrono::minutes(5);

// Procedure ids go into the request path: only lower-case letters, digits and underscores.
bool IsValidRpcId(const std::string& id) {
    // Accepts 1 to 64 characters. "join_match2" passes, while "Join" or "a/b" fails, so an id
    // cannot add a path segment or a query.
    if (id.empty() || id.size() > 64) return false;
    for (char c : id) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

// Drops the answer's body but still awaits it, so an exception from the call reaches the caller.
engine::Task<> DiscardAsync(engine::Task<std::string> answer) {
    co_await std::move(answer);
}

// A missing field and one that is not a string both give an empty string, without throwing.
std::string FieldText(const nlohmann::json& json, std::string_view name) {
    const auto found = json.find(name);
    return found != json.end() && found->is_string() ? found->get<std::string>() : std::string{};
}

}  // namespace

// Members are initialised in the order of their declaration, and http_ reads
// settings_.trustAnchorFile, so settings_ has to be declared before http_.
GameServerClient::GameServerClient(GameServerSettings settings, bool autoRefreshSession)
    : settings_(RequireSafeTransport(settings)),
      autoRefreshSession_(autoRefreshSession),
      http_(std::make_unique<engine::HttpClient>(
          engine::HttpClientOptions{.trustAnchorFile = settings_.trustAnchorFile})) {}

GameServerClient::~GameServerClient() = default;

// Basic authentication encodes "user:password"; here the server key is the user and the password
// is empty, hence the trailing colon.
std::string GameServerClient::ServerKeyAuthorization() const {
    return "Basic " + engine::Base64Encode(settings_.serverKey + ":");
}

engine::Task<std::string> GameServerClient::CallAsync(std::string method, std::string path,
                                                      std::string authorization, std::string body) {
    engine::HttpRequest request;
    request.method = std::move(method);
    request.url =
        settings_.scheme + "://" + settings_.host + ":" + std::to_string(settings_.port) + path;
    request.headers.emplace_back("Authorization", std::move(authorization));
    request.headers.emplace_back("Content-Type", "application/json");
    request.body = std::move(body);
    // The timeout is set in seconds and may have a fraction: 2.5 becomes 2500 ms, and anything
    // below a millisecond is cut off.
    request.timeout = std::chrono::milliseconds(
        static_cast<std::int64_t>(settings_.requestTimeoutSeconds * 1000));
    engine::HttpResponse answer = co_await http_->SendAsync(std::move(request));
    // Status 0 stands for no HTTP answer at all, so it is reported with the transport's error text
    // and not as a server error.
    if (answer.status == 0) {
        throw GameServerError("The game server could not be reached: " + answer.error);
    }
    // The whole 2xx range counts as success, so 204 passes and 304 or 404 throws.
    if (answer.status < 200 || answer.status > 299)
        throw ErrorFromHttpAnswer(answer.status, answer.body);
    co_return std::move(answer.body);
}

Session GameServerClient::SessionFromAnswer(const std::string& body) const {
    // With exceptions switched off, malformed text gives a discarded value. That is not an object,
    // so the next check catches both broken JSON and JSON of the wrong shape.
    const auto json = nlohmann::json::parse(body, nullptr, false);
    if (!json.is_object()) throw GameServerError("The game server sent an unreadable session.");
    auto session = Session::Restore(FieldText(json, KeyOf(&SessionResponse::token)),
                                    FieldText(json, KeyOf(&SessionResponse::refreshToken)));
    if (!session) throw GameServerError("The game server sent an unreadable session.");
    const auto created = json.find(KeyOf(&SessionResponse::created));
    // The flag is true only for a JSON true; a missing field or another type counts as an existing
    // account.
    session->SetCreated(created != json.end() && created->is_boolean() && created->get<bool>());
    return *session;
}

// Bodies are built outside coroutines: g++ 12 miscompiles initializer lists of JSON
// values inside a coroutine body (the temporaries are destroyed twice).
engine::Task<Session> GameServerClient::AuthenticateDeviceAsync(
    std::string deviceId, std::string username, bool create,
    std::map<std::string, std::string> vars) {
    const nlohmann::json body = {{"id", std::move(deviceId)},
                                 {"create", create},
                                 {"username", std::move(username)},
                                 {"vars", std::move(vars)}};
    // The body is serialised before this function returns, so the task owns its text and does not
    // depend on the local JSON value.
    return SessionAnswerAsync(CallAsync("POST", "/v1/account/authenticate/device",
                                        ServerKeyAuthorization(), body.dump()));
}

// The refresh token is copied into the body before the task is returned, so the task keeps no
// reference to the session. RefreshIfDueAsync relies on this when it assigns the result to the
// same session.
engine::Task<Session> GameServerClient::SessionRefreshAsync(const Session& session) {
    const nlohmann::json body = {{"refreshToken", session.RefreshToken()}};
    return SessionAnswerAsync(
        CallAsync("POST", "/v1/account/session/refresh", ServerKeyAuthorization(), body.dump()));
}

engine::Task<Session> GameServerClient::SessionAnswerAsync(engine::Task<std::string> answer) {
    co_return SessionFromAnswer(co_await std::move(answer));
}

// The reference is used after a suspension, so the session must outlive the task; SessionCallAsync
// ensures this by holding its shared_ptr meanwhile.
engine::Task<> GameServerClient::RefreshIfDueAsync(Session& session) {
    if (!autoRefreshSession_ || session.RefreshToken().empty()) co_return;
    // The expiry is tested against a time five minutes ahead: at 12:00 a token that ends at 12:04
    // is refreshed and one that ends at 12:10 is not. While a refresh is running, other calls go
    // ahead with the token they have instead of starting a second one.
    if (refreshing_ || !session.HasExpired(std::chrono::system_clock::now() + kRefreshMargin)) {
        co_return;
    }
    refreshing_ = true;
    try {
        // Assigns into the shared object, so everyone who holds this session sees the new tokens.
        session = co_await SessionRefreshAsync(session);
    } catch (...) {
        // Without this reset, one failed refresh would block all later ones. Rethrowing also stops
        // the call that needed the refresh.
        refreshing_ = false;
        throw;
    }
    refreshing_ = false;
}

engine::Task<std::string> GameServerClient::SessionCallAsync(std::shared_ptr<Session> session,
                                                             std::string method, std::string path,
                                                             std::string body) {
    if (!session) throw GameServerError("No session.");
    co_await RefreshIfDueAsync(*session);
    // The token is read only after the refresh has finished, so the header carries the new one.
    co_return co_await CallAsync(std::move(method), std::move(path),
                                 "Bearer " + session->AuthToken(), std::move(body));
}

engine::Task<> GameServerClient::LinkGoogleAsync(std::shared_ptr<Session> session,
                                                 std::string oauthAccessToken) {
    // The double braces make an object with one key, {"token": "..."}, not an array.
    const nlohmann::json body = {{"token", std::move(oauthAccessToken)}};
    return DiscardAsync(
        SessionCallAsync(std::move(session), "POST", "/v1/account/link/google", body.dump()));
}

engine::Task<> GameServerClient::LinkAppleAsync(std::shared_ptr<Session> session,
                                                std::string appleIdToken) {
    const nlohmann::json body = {{"token", std::move(appleIdToken)}};
    return DiscardAsync(
        SessionCallAsync(std::move(session), "POST", "/v1/account/link/apple", body.dump()));
}

engine::Task<std::string> GameServerClient::RpcAsync(std::shared_ptr<Session> session,
                                                     std::string id, std::string payload) {
    // Checked before the id is joined to the path. A bad id is the caller's mistake, so it throws
    // invalid_argument and not GameServerError.
    if (!IsValidRpcId(id)) throw std::invalid_argument("Invalid remote procedure id: " + id);
    co_return co_await SessionCallAsync(std::move(session), "POST", "/v1/rpc/" + id,
                                        std::move(payload));
}

engine::Task<FriendList> GameServerClient::ListFriendsAsync(std::shared_ptr<Session> session) {
    const std::string answer =
        co_await SessionCallAsync(std::move(session), "GET", "/v1/friend", "");
    co_return ParseBody<FriendList>(answer);
}

engine::Task<> GameServerClient::AddFriendsAsync(std::shared_ptr<Session> session,
                                                 std::vector<std::string> ids,
                                                 std::vector<std::string> usernames) {
    // Both keys are sent even when one list is empty; an empty vector becomes [].
    const nlohmann::json body = {{"ids", std::move(ids)}, {"usernames", std::move(usernames)}};
    return DiscardAsync(SessionCallAsync(std::move(session), "POST", "/v1/friend", body.dump()));
}

engine::Task<> GameServerClient::DeleteFriendsAsync(std::shared_ptr<Session> session,
                                                    std::vector<std::string> ids) {
    // The ids travel in a POST body, giving for example {"ids": ["a", "b"]}.
    const nlohmann::json body = {{"ids", std::move(ids)}};
    return DiscardAsync(
        SessionCallAsync(std::move(session), "POST", "/v1/friend/delete", body.dump()));
}

engine::Task<> GameServerClient::BlockFriendsAsync(std::shared_ptr<Session> session,
                                                   std::vector<std::string> ids) {
    const nlohmann::json body = {{"ids", std::move(ids)}};
    return DiscardAsync(
        SessionCallAsync(std::move(session), "POST", "/v1/friend/block", body.dump()));
}

engine::Task<NotificationList> GameServerClient::ListNotificationsAsync(
    std::shared_ptr<Session> session, int limit, std::string cursor) {
    // A limit of 20 with no cursor gives "/v1/notification?limit=20"; the cursor parameter is
    // added only when there is one.
    std::string target = "/v1/notification?limit=" + std::to_string(limit);
    if (!cursor.empty()) target += "&cursor=" + cursor;
    const std::string answer = co_await SessionCallAsync(std::move(session), "GET", target, "");
    co_return ParseBody<NotificationList>(answer);
}

engine::Task<> GameServerClient::DeleteNotificationsAsync(std::shared_ptr<Session> session,
                                                          std::vector<std::string> ids) {
    const nlohmann::json body = {{"ids", std::move(ids)}};
    return DiscardAsync(
        SessionCallAsync(std::move(session), "POST", "/v1/notification/delete", body.dump()));
}

// Each call makes a separate socket from this client's settings, and no session is handed to it
// here.
std::shared_ptr<RealtimeSocket> GameServerClient::NewSocket() const {
    return std::make_shared<RealtimeSocket>(settings_);
}

}  // namespace velmora::networking
