#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::server {

// The operators' address (admin.listen): "host:port", an IPv6 host in brackets.
struct AdminAddress {
    std::string Host;
    int Port = 0;

    std::string Text() const;
};

// Nullopt when the text is not host:port with a port of 0 to 65535.
std::optional<AdminAddress> ParseAdminAddress(std::string_view text);
// Loopback only: the figures are served without a login, so they never leave the machine;
// an operator who scrapes from elsewhere puts an authenticating proxy in front.
bool IsLoopbackAddress(std::string_view host);

}  // namespace velmora::server
