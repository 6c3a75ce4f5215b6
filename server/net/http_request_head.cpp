// clang-format off
#include <utility>
// clang-format on
#include "server/net/http_request_head.hpp"

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/error.hpp>

namespace velmora::server {

void LimitRequest(RequestParser& parser) {
    parser.header_limit(kRequestHeaderLimit);
    parser.body_limit(kRequestBodyLimit);
}

RequestHead ParseRequestHead(std::string_view bytes) {
    RequestParser parser;
    LimitRequest(parser);
    RequestHead head;
    // Beast's read loop: offer what is buffered, drop what the parser took, repeat.
    while (!parser.is_done() && !bytes.empty()) {
        const std::size_t used =
            parser.put(boost::asio::buffer(bytes.data(), bytes.size()), head.Error);
        if (head.Error == boost::beast::http::error::need_more && used == 0) break;
        if (head.Error && head.Error != boost::beast::http::error::need_more) return head;
        bytes.remove_prefix(used);
        head.Error = {};
    }
    if (!parser.got_some()) {
        // Beast's read reports a close before any byte so; put_eof would finish an empty request.
        head.Error = boost::beast::http::error::end_of_stream;
        return head;
    }
    if (!parser.is_done()) {
        parser.put_eof(head.Error);
        if (head.Error) return head;
        if (!parser.is_done()) {
            head.Error = boost::beast::http::error::need_more;
            return head;
        }
    }
    const auto& request = parser.get();
    head.Complete = true;
    head.Method = std::string(request.method_string());
    head.Target = std::string(request.target());
    head.BodyBytes = request.body().size();
    return head;
}

}  // namespace velmora::server
