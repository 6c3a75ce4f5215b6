#pragma once

#include <filesystem>
#include <memory>

#include "engine/http/http_types.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"

namespace velmora::engine {

struct HttpClientOptions {
    // PEM certificates trusted for https; empty uses the system's store.
    std::filesystem::path trustAnchorFile;
    std::string userAgent = "Velmora";
};

// HTTP and HTTPS requests on a background I/O thread, awaited on the main loop.
// HTTPS always verifies the server: the chain against the trust anchors and the
// certificate against the URL's host name (or IP address), with SNI set. Create and await
// on the main thread while an engine runs.
class HttpClient {
  public:
    explicit HttpClient(HttpClientOptions options = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Never throws for a failed exchange: the response's error says what went wrong. A
    // cancelled token ends the wait with OperationCanceled (the exchange is dropped).
    Task<HttpResponse> SendAsync(HttpRequest request, CancellationToken token = {});

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace velmora::engine
