#pragma once

// Asio internals of the client transport. Include only from engine/transport's sources.

#include <openssl/ssl.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ssl.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/transport/client_context.hpp"

namespace velmora::transport {

namespace asio = boost::asio;
namespace ssl = asio::ssl;
using ErrorCode = boost::system::error_code;

struct IoLoop::Impl {
    asio::io_context io;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::vector<std::thread> runners;
};

struct TlsClientContext::Impl {
    ssl::context context{ssl::context::tls_client};
    std::string failure;
};

inline bool IsIpAddress(const std::string& host) {
    ErrorCode error;
    asio::ip::make_address(host, error);
    return !error;
}

// Checks the certificate against `serverName` and names it by SNI (an address literal is
// not sent, RFC 6066). False when the name could not be set.
template <class TlsStream>
bool PrepareTlsClient(TlsStream& stream, const std::string& serverName) {
    stream.set_verify_callback(ssl::host_name_verification(serverName));
    return IsIpAddress(serverName) ||
           SSL_set_tlsext_host_name(stream.native_handle(), serverName.c_str());
}

}  // namespace velmora::transport
