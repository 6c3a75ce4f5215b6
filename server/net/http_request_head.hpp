#pragma once

// Beast types: for the translation units that already include Beast (the network server and
// its fuzz target), never for the light ones.
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::server {

inline constexpr std::size_t kRequestHeaderLimit = 8 * 1024;
inline constexpr std::size_t kRequestBodyLimit = 64 * 1024;

using RequestParser = boost::beast::http::request_parser<boost::beast::http::string_body>;

// A parser for one request with the protocol's header and body limits.
void LimitRequest(RequestParser& parser);

// What a connection makes of `bytes` received before the peer closed: the request, or the
// error that ends the read (need_more when the bytes stop inside a request).
struct RequestHead {
    boost::beast::error_code Error;
    bool Complete = false;
    std::string Method;
    std::string Target;
    std::size_t BodyBytes = 0;
};
RequestHead ParseRequestHead(std::string_view bytes);

}  // namespace velmora::server
