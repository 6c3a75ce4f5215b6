#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "server/api/api_context.hpp"
#include "server/routes/rpc_dispatcher.hpp"

namespace velmora::server {

// The HTTPS endpoints: routes a request, checks its credentials and answers
// through `respond` (at once or after storage work), always on the network thread.
class HttpApi {
  public:
    explicit HttpApi(ApiContext context);

    void Handle(const HttpRequest& request, Respond respond);
    // The session of an `Authorization: Bearer` header, when valid now.
    std::optional<TokenClaims> SessionFromHeader(std::string_view authorization) const;

  private:
    bool HasServerKey(std::string_view authorization) const;
    void Route(const HttpRequest& request, Respond& respond);
    // The endpoints of a session token, once its account is known to exist.
    void ForKnownAccount(const HttpRequest& request, const TokenClaims& caller, Respond& respond);
    void RouteSession(const HttpRequest& request, const TokenClaims& caller, Respond& respond);
    void RouteSocial(const HttpRequest& request, std::string_view path, const TokenClaims& caller,
                     Respond& respond);

    ApiContext api_;
    RpcDispatcher rpc_;
    // User ids whose account was found. Accounts are never deleted, so an id found once
    // stays valid; the set is emptied when it reaches its bound, to cap its memory.
    std::unordered_set<std::string> knownAccounts_;
};

}  // namespace velmora::server
