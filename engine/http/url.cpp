/*
 * Splits an http or https URL into host, port and request target, or gives nullopt when it does
 * not fit. ParseUrl works from left to right over views of the input: scheme, authority, optional
 * port, then path and query, and copies into strings only what it keeps.
 */
#include "engine/http/url.hpp"

#include <algorithm>
#include <cctype>

namespace velmora::engine {

namespace {
bool ValidPort(std::string_view port) {
    // Five digits at most keeps std::stoi far from overflow; the digit check keeps out signs and
    // gives it something it can convert.
    if (port.empty() || port.size() > 5) return false;
    if (!std::all_of(port.begin(), port.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return false;
    int value = std::stoi(std::string(port));
    return value > 0 && value <= 65535;
}

bool HasControlOrSpace(std::string_view text) {
    // Bytes 0 to 32 count, line breaks included. The cast matters where char is signed: UTF-8
    // bytes above 127 would be negative and be rejected too.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}
}  // namespace

std::optional<ParsedUrl> ParseUrl(std::string_view url) {
    ParsedUrl parsed;
    if (url.starts_with("https://")) {
        parsed.tls = true;
        url.remove_prefix(8);
    } else if (url.starts_with("http://")) {
        url.remove_prefix(7);
    } else {
        return std::nullopt;
    }
    if (HasControlOrSpace(url)) return std::nullopt;
    std::size_t pathAt = url.find_first_of("/?#");
    std::string_view authority = url.substr(0, pathAt);
    // substr throws when it starts at npos, so a URL that ends after the authority needs the empty
    // view.
    std::string_view rest =
        pathAt == std::string_view::npos ? std::string_view() : url.substr(pathAt);
    if (authority.find('@') != std::string_view::npos)
        return std::nullopt;  // no credentials in URLs

    std::string_view host = authority;
    std::string_view port;
    // Brackets keep the colons of an IPv6 address apart from the port's: "[::1]:8080" gives host
    // "::1" and port "8080". Only a colon or nothing may follow the closing bracket.
    if (authority.starts_with("[")) {
        std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = authority.substr(1, close - 1);
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (!after.starts_with(":")) return std::nullopt;
            port = after.substr(1);
        }
    } else if (std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.empty()) return std::nullopt;
    // An empty port is let through, so "host:" gets the scheme's default port below.
    if (!port.empty() && !ValidPort(port)) return std::nullopt;
    parsed.host = std::string(host);
    std::string_view defaultPort = parsed.tls ? "443" : "80";
    parsed.port = std::string(port.empty() ? defaultPort : port);
    std::size_t fragment = rest.find('#');
    rest = rest.substr(0, fragment);
    if (!rest.starts_with("/")) parsed.target.push_back('/');
    parsed.target.append(rest);
    return parsed;
}

}  // namespace velmora::engine
