#pragma once

#include <functional>
#include <string>

#include "server/net/http_types.hpp"

namespace velmora::server {

// The operators' address: GET (or HEAD) /metrics answers `metrics()`; nothing else is there.
HttpResponse AnswerAdmin(const HttpRequest& request, const std::function<std::string()>& metrics);

}  // namespace velmora::server
