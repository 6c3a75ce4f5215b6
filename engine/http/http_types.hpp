#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace velmora::engine {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    HttpHeaders headers;
    std::string body;
    std::chrono::milliseconds timeout{10000};
};

// `status` is 0 and `error` says why when no answer came (bad URL, connection, TLS
// verification, timeout); an answer with any status has an empty `error`.
struct HttpResponse {
    int status = 0;
    std::string body;
    HttpHeaders headers;
    std::string error;

    bool Succeeded() const { return error.empty() && status >= 200 && status < 300; }
    // The first header of that name (compared without case), or "".
    std::string Header(const std::string& name) const;
};

}  // namespace velmora::engine
