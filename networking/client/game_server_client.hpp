#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/http/http_client.hpp"
#include "engine/tasks/task.hpp"
#include "networking/client/game_server_settings.hpp"
#include "networking/client/realtime_socket.hpp"
#include "networking/client/session.hpp"
#include "protocol/socket_messages.hpp"

namespace velmora::networking {

// The client of the game server's HTTPS endpoints, and the maker of realtime sockets.
// Calls run on the main loop; failures are GameServerError (or the engine's transport
// error) with a message for people.
class GameServerClient {
  public:
    explicit GameServerClient(GameServerSettings settings, bool autoRefreshSession = true);
    ~GameServerClient();
    GameServerClient(const GameServerClient&) = delete;
    GameServerClient& operator=(const GameServerClient&) = delete;

    const GameServerSettings& Settings() const { return settings_; }

    engine::Task<Session> AuthenticateDeviceAsync(std::string deviceId, std::string username,
                                                  bool create,
                                                  std::map<std::string, std::string> vars);
    engine::Task<Session> SessionRefreshAsync(const Session& session);
    engine::Task<> LinkGoogleAsync(std::shared_ptr<Session> session, std::string oauthAccessToken);
    engine::Task<> LinkAppleAsync(std::shared_ptr<Session> session, std::string appleIdToken);

    // Calls a remote procedure with a JSON body; returns the answer's JSON text.
    engine::Task<std::string> RpcAsync(std::shared_ptr<Session> session, std::string id,
                                       std::string payload);

    engine::Task<FriendList> ListFriendsAsync(std::shared_ptr<Session> session);
    engine::Task<> AddFriendsAsync(std::shared_ptr<Session> session, std::vector<std::string> ids,
                                   std::vector<std::string> usernames);
    engine::Task<> DeleteFriendsAsync(std::shared_ptr<Session> session,
                                      std::vector<std::string> ids);
    engine::Task<> BlockFriendsAsync(std::shared_ptr<Session> session,
                                     std::vector<std::string> ids);
    // Newest first; `cursor` (from the previous page's answer) continues after that page.
    engine::Task<NotificationList> ListNotificationsAsync(std::shared_ptr<Session> session,
                                                          int limit, std::string cursor = {});
    engine::Task<> DeleteNotificationsAsync(std::shared_ptr<Session> session,
                                            std::vector<std::string> ids);

    std::shared_ptr<RealtimeSocket> NewSocket() const;

  private:
    // An authorised call; a 2xx answer's body, or GameServerError.
    engine::Task<std::string> CallAsync(std::string method, std::string path,
                                        std::string authorization, std::string body);
    engine::Task<std::string> SessionCallAsync(std::shared_ptr<Session> session, std::string method,
                                               std::string path, std::string body);
    engine::Task<> RefreshIfDueAsync(Session& session);
    engine::Task<Session> SessionAnswerAsync(engine::Task<std::string> answer);
    std::string ServerKeyAuthorization() const;
    Session SessionFromAnswer(const std::string& body) const;

    GameServerSettings settings_;
    bool autoRefreshSession_;
    // A refresh token renews once: calls that overlap a refresh keep the current token.
    bool refreshing_ = false;
    std::unique_ptr<engine::HttpClient> http_;
};

}  // namespace velmora::networking
