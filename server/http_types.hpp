#pragma once

#include <functional>
#include <string>

namespace velmora::server {

struct HttpRequest {
    std::string Method;
    std::string Target;
    std::string Authorization;
    std::string Body;
};

struct HttpResponse {
    int Status = 200;
    std::string Body;
};

// Called once, on the network thread, with the answer.
using Respond = std::function<void(HttpResponse)>;

}  // namespace velmora::server
