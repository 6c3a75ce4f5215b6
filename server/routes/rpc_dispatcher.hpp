#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include "server/api/api_context.hpp"

namespace velmora::server {

// Remote procedures keyed by id. A handler answers through `respond`, at once or
// after storage work; it throws ApiError for a refusal it finds straight away.
class RpcDispatcher {
  public:
    using Handler = std::function<void(ApiContext&, const TokenClaims& caller,
                                       const nlohmann::json& body, Respond respond)>;

    RpcDispatcher();

    void Call(ApiContext& api, const std::string& id, const TokenClaims& caller,
              std::string_view body, Respond respond) const;

  private:
    // `handler` answers the procedure `Procedure` (a descriptor of protocol/procedures.hpp).
    template <class Procedure>
    void Offer(Handler handler);

    std::unordered_map<std::string, Handler> handlers_;
};

}  // namespace velmora::server
