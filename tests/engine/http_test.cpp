/*
 * Runs HttpClient against a real server inside the same process. LoopbackServer answers on its own
 * thread, while the test thread pumps frames through Await until the client's task is done. The
 * server echoes what it received into the body, so one string comparison covers method, target,
 * header, body and TLS server name. Failures come back as a response with status 0 and an error
 * text, except for cancellation, which throws. The URL parser is tested separately, without a
 * network.
 */
#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <thread>
#include <utility>

#include "engine/headless/headless_app.hpp"
#include "engine/http/http_client.hpp"
#include "engine/http/url.hpp"

namespace velmora::engine {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using asio::use_awaitable;

const std::string dataFolder = VELMORA_TEST_DATA_DIR;

// A loopback HTTP(S) server on port 0. It answers every request with status 201 and a
// body naming what it received, or, when silent, accepts and never answers.
class LoopbackServer {
  public:
    // Listening starts in the constructor, so Port() is valid and clients can connect as soon as
    // it returns. The certificate files are loaded for plain HTTP too, and a missing one throws.
    LoopbackServer(bool tls, bool silent)
        : tls_(asio::ssl::context::tls_server), silent_(silent), useTls_(tls) {
        tls_.use_certificate_chain_file(dataFolder + "/loopback_cert.pem");
        tls_.use_private_key_file(dataFolder + "/loopback_key.pem", asio::ssl::context::pem);
        acceptor_.open(tcp::v4());
        acceptor_.bind({asio::ip::make_address("127.0.0.1"), 0});
        acceptor_.listen();
        // Spawned before the thread starts, because run() returns at once when the context has no
        // work.
        asio::co_spawn(io_, Serve(), asio::detached);
        thread_ = std::thread([this] { io_.run(); });
    }
    // The thread has to be joined before the members go, since the coroutines use them. stop()
    // makes run() return even while a silent connection still waits on its timer.
    ~LoopbackServer() {
        io_.stop();
        thread_.join();
    }
    unsigned short Port() const { return acceptor_.local_endpoint().port(); }

  private:
    asio::awaitable<void> Serve() {
        while (true) {
            tcp::socket socket = co_await acceptor_.async_accept(use_awaitable);
            // Each connection gets its own coroutine, so a silent or slow one does not keep the
            // next from being accepted.
            asio::co_spawn(io_, Handle(std::move(socket)), asio::detached);
        }
    }

    // Serves plain sockets and TLS streams alike. It handles a single request and returns; the
    // connection closes when Handle drops the stream. The body has the form "METHOD
    // target|X-Test|body|server name", with empty fields where something was not sent.
    template <class Stream>
    asio::awaitable<void> Answer(Stream& stream, const std::string& serverName) {
        beast::flat_buffer buffer;
        http::request<http::string_body> request;
        co_await http::async_read(stream, buffer, request, use_awaitable);
        http::response<http::string_body> response{http::status::created, 11};
        response.set("X-Reply", "yes");
        response.body() = std::string(request.method_string()) + " " +
                          std::string(request.target()) + "|" + std::string(request["X-Test"]) +
                          "|" + request.body() + "|" + serverName;
        // Sets Content-Length from the body, so it has to follow the assignment of the body.
        response.prepare_payload();
        co_await http::async_write(stream, response, use_awaitable);
    }

    asio::awaitable<void> Handle(tcp::socket socket) {
        try {
            if (silent_) {
                // Waiting here keeps the socket open in the coroutine frame. Returning instead
                // would close it, and the client would see a dropped connection rather than
                // silence.
                asio::steady_timer forever(io_, std::chrono::hours(1));
                co_await forever.async_wait(use_awaitable);
            } else if (!useTls_) {
                co_await Answer(socket, "");
            } else {
                asio::ssl::stream<tcp::socket> stream(std::move(socket), tls_);
                co_await stream.async_handshake(asio::ssl::stream_base::server, use_awaitable);
                // The name arrives in the client's first handshake message, so it is read after
                // the handshake. It is null when the client sent none.
                const char* sni =
                    SSL_get_servername(stream.native_handle(), TLSEXT_NAMETYPE_host_name);
                co_await Answer(stream, sni ? sni : "");
            }
        } catch (const std::exception&) {
            // A client that refused the certificate or went away: nothing to answer.
        }
    }

    // Declared first because acceptor_ is built from it, and destroyed last.
    asio::io_context io_;
    asio::ssl::context tls_;
    tcp::acceptor acceptor_{io_};
    bool silent_;
    bool useTls_;
    std::thread thread_;
};

class HttpClientTest : public ::testing::Test {
  protected:
    // Runs frames (with real pauses, the I/O is real) until the task is done.
    HttpResponse Await(Task<HttpResponse> task) {
        // The deadline turns a hung request into a failed test instead of a stuck one. It uses
        // real time, as the number of frames says nothing about network progress.
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!task.IsDone() && std::chrono::steady_clock::now() < giveUp) {
            app.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(task.IsDone());
        // Result() is read only from a finished task; after a timeout an empty response lets the
        // test go on to its own checks.
        return task.IsDone() ? task.Result() : HttpResponse();
    }
    static std::string Url(const char* scheme, const char* host, unsigned short port,
                           const char* path) {
        return std::string(scheme) + "://" + host + ":" + std::to_string(port) + path;
    }

    HeadlessApp app{16, 16};
};

TEST_F(HttpClientTest, SendsMethodHeadersAndBodyAndReadsTheAnswer) {
    LoopbackServer server(false, false);
    HttpClient client;
    HttpRequest request;
    request.method = "POST";
    request.url = Url("http", "127.0.0.1", server.Port(), "/api/voice/token?x=1");
    request.headers = {{"X-Test", "ticket"}, {"Content-Type", "application/json"}};
    request.body = "{\"ticket\":\"abc\"}";
    HttpResponse response = Await(client.SendAsync(request));
    EXPECT_EQ(response.error, "");
    EXPECT_EQ(response.status, 201);
    EXPECT_TRUE(response.Succeeded());
    // The last field is empty because a plain connection has no TLS server name.
    EXPECT_EQ(response.body, "POST /api/voice/token?x=1|ticket|{\"ticket\":\"abc\"}|");
    // The server sends the header as X-Reply; looking it up in lower case shows that case does not
    // matter.
    EXPECT_EQ(response.Header("x-reply"), "yes");
}

TEST_F(HttpClientTest, HttpsVerifiesTheServerAgainstTheTrustAnchorAndSetsSni) {
    LoopbackServer server(true, false);
    struct Case {
        const char* host;
        std::string anchor;
        bool verifies;
    };
    // The first two cases share one certificate, which therefore has to cover both the host name
    // and the address. The third gives an unrelated certificate as anchor, so the same server must
    // be refused.
    const Case cases[] = {
        {"localhost", dataFolder + "/loopback_cert.pem", true},
        {"127.0.0.1", dataFolder + "/loopback_cert.pem", true},
        {"localhost", dataFolder + "/other_cert.pem", false},
        {"localhost", "",
         false},  // the system store does not know a self-signed loopback certificate
    };
    for (const auto& c : cases) {
        // The anchor is set when a client is constructed, hence a new client for each case.
        HttpClient client({.trustAnchorFile = c.anchor});
        HttpRequest request;
        request.url = Url("https", c.host, server.Port(), "/bootstrap");
        HttpResponse response = Await(client.SendAsync(request));
        if (c.verifies) {
            EXPECT_EQ(response.error, "") << c.host << " " << c.anchor;
            EXPECT_EQ(response.status, 201);
            // Neither X-Test nor a body was sent, so localhost yields "GET
            // /bootstrap|||localhost".
            EXPECT_EQ(response.body, std::string("GET /bootstrap|||") +
                                         (c.host == std::string("localhost") ? "localhost" : ""))
                << "SNI carries host names, not addresses";
        } else {
            EXPECT_EQ(response.status, 0) << c.host << " " << c.anchor;
            EXPECT_NE(response.error.find("certificate verify failed"), std::string::npos)
                << response.error;
        }
    }
}

TEST_F(HttpClientTest, AServerThatNeverAnswersEndsInATimeout) {
    LoopbackServer server(false, true);
    HttpClient client;
    HttpRequest request;
    request.url = Url("http", "127.0.0.1", server.Port(), "/");
    // Far below the 20 seconds Await allows, so the client's own limit ends the request.
    request.timeout = std::chrono::milliseconds(200);
    HttpResponse response = Await(client.SendAsync(request));
    EXPECT_EQ(response.status, 0);
    EXPECT_EQ(response.error, "Request timed out.");
}

TEST_F(HttpClientTest, DestroyingTheClientEndsItsPendingRequests) {
    LoopbackServer server(false, true);
    auto client = std::make_unique<HttpClient>();
    HttpRequest request;
    request.url = Url("http", "127.0.0.1", server.Port(), "/");
    Task<HttpResponse> pending = client->SendAsync(request);
    // Lets the request get under way, so that the client is destroyed while it is pending.
    app.Frames(2);
    client.reset();
    // The task outlives its client and must still complete, with an error instead of an answer.
    HttpResponse response = Await(std::move(pending));
    EXPECT_EQ(response.status, 0);
    EXPECT_EQ(response.error, "The operation was abandoned.");
}

TEST_F(HttpClientTest, ACancelledRequestEndsWithOperationCanceled) {
    LoopbackServer server(false, true);
    HttpClient client;
    HttpRequest request;
    request.url = Url("http", "127.0.0.1", server.Port(), "/");
    CancellationSource source;
    Task<HttpResponse> pending = client.SendAsync(request, source.Token());
    app.Frames(2);
    source.Cancel();
    // One frame after Cancel() must be enough; Await is not used, as it would hide a late ending.
    app.Frame();
    ASSERT_TRUE(pending.IsDone());
    EXPECT_THROW(pending.Result(), OperationCanceled);
}

TEST_F(HttpClientTest, FailuresBeforeAnyAnswerAreReportedInTheResponse) {
    HttpClient client;
    HttpRequest bad;
    bad.url = "ftp://example.org/file";
    EXPECT_EQ(Await(client.SendAsync(bad)).error, "Invalid URL: ftp://example.org/file");

    unsigned short closedPort = 0;
    {
        LoopbackServer server(false, false);
        // The port was just in use and is closed again when the block ends, so a connection to it
        // should be refused. The error text is not compared, because it can depend on the system.
        closedPort = server.Port();
    }
    HttpRequest refused;
    refused.url = Url("http", "127.0.0.1", closedPort, "/");
    HttpResponse response = Await(client.SendAsync(refused));
    EXPECT_EQ(response.status, 0);
    EXPECT_FALSE(response.error.empty());
}

TEST(UrlTest, SplitsHttpAndHttpsUrls) {
    struct Case {
        const char* url;
        bool valid;
        bool tls;
        const char* host;
        const char* port;
        const char* target;
    };
    const Case cases[] = {
        {"https://game.example.org/v2/rpc/bootstrap", true, true, "game.example.org", "443",
         "/v2/rpc/bootstrap"},
        {"http://127.0.0.1:7350", true, false, "127.0.0.1", "7350", "/"},
        {"https://h?q=1#frag", true, true, "h", "443", "/?q=1"},
        {"http://[::1]:8080/x", true, false, "::1", "8080", "/x"},
        {"https://user:pw@h/", false, false, "", "", ""},
        {"http://h:0/", false, false, "", "", ""},
        {"http://h:99999/", false, false, "", "", ""},
        {"http:///path", false, false, "", "", ""},
        {"http://h/a b", false, false, "", "", ""},
        {"wss://h/", false, false, "", "", ""},
    };
    for (const auto& c : cases) {
        auto parsed = ParseUrl(c.url);
        // Stops the test on a wrong verdict, since the checks below dereference the result.
        ASSERT_EQ(parsed.has_value(), c.valid) << c.url;
        if (!c.valid) continue;
        EXPECT_EQ(parsed->tls, c.tls) << c.url;
        EXPECT_EQ(parsed->host, c.host) << c.url;
        EXPECT_EQ(parsed->port, c.port) << c.url;
        EXPECT_EQ(parsed->target, c.target) << c.url;
    }
}

}  // namespace
}  // namespace velmora::engine
