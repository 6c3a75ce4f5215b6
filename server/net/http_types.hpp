#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::server {

struct HttpRequest {
    std::string Method;
    std::string Target;
    std::string Authorization;
    std::string Body;
    // The conditional and range headers of a content download.
    std::string Range{};
    std::string IfRange{};
    std::string IfNoneMatch{};
};

struct HttpResponse {
    int Status = 200;
    std::string Body;
    std::string ContentType = "application/json";
    std::vector<std::pair<std::string, std::string>> Headers{};
};

// Called once, on the network thread, with the answer.
using Respond = std::function<void(HttpResponse)>;

}  // namespace velmora::server
