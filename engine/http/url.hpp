#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::engine {

// An http or https URL split for a request: "https://host:8443/a?b" gives tls, "host",
// "8443", "/a?b". The port defaults to 80 or 443; IPv6 hosts are written in brackets.
struct ParsedUrl {
    bool tls = false;
    std::string host;
    std::string port;
    std::string target;
};

std::optional<ParsedUrl> ParseUrl(std::string_view url);

}  // namespace velmora::engine
