// clang-format off
#include <utility>
// clang-format on
#include <boost/beast/http/error.hpp>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "server/net/http_request_head.hpp"
#include "tests/fuzz/fuzz_check.hpp"

// The bytes of an HTTP request as the server's connections parse them, limits included.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using velmora::server::ParseRequestHead;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto head = ParseRequestHead(bytes);
    if (head.Complete) {
        VELMORA_FUZZ_CHECK(!head.Error);
        VELMORA_FUZZ_CHECK(head.BodyBytes <= velmora::server::kRequestBodyLimit);
        VELMORA_FUZZ_CHECK(!head.Method.empty() && !head.Target.empty());
    } else {
        VELMORA_FUZZ_CHECK(head.Error);
    }
    // Nothing past the header limit is ever taken as a header.
    if (bytes.find("\r\n\r\n") == std::string_view::npos &&
        size > velmora::server::kRequestHeaderLimit) {
        VELMORA_FUZZ_CHECK(!head.Complete);
    }
    return 0;
}
