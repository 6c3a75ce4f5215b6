/*
 * Converts between host:port text and AdminAddress. Parsing strips the brackets of an IPv6 host
 * and Text puts them back, so Host is kept without them.
 */
#include "server/config/admin_address.hpp"

#include <charconv>

namespace velmora::server {

std::string AdminAddress::Text() const {
    const bool v6 = Host.find(':') != std::string::npos;
    return (v6 ? "[" + Host + "]" : Host) + ":" + std::to_string(Port);
}

std::optional<AdminAddress> ParseAdminAddress(std::string_view text) {
    // The last colon splits off the port, as an IPv6 host has its own: [::1]:9090 gives [::1] and
    // 9090.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    std::string_view host = text.substr(0, colon);
    const std::string_view port = text.substr(colon + 1);
    if (host.front() == '[') {
        // Fewer than three characters would leave nothing between the brackets.
        if (host.size() < 3 || host.back() != ']') return std::nullopt;
        host = host.substr(1, host.size() - 2);
    } else if (host.find(':') != std::string_view::npos) {
        return std::nullopt;
    }
    int number = -1;
    // from_chars stops at the first non-digit without an error, so `end` must be checked too: 80x
    // is refused.
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
    if (port.empty() || error != std::errc() || end != port.data() + port.size() || number < 0 ||
        number > 65535) {
        return std::nullopt;
    }
    return AdminAddress{std::string(host), number};
}

bool IsLoopbackAddress(std::string_view host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

}  // namespace velmora::server
