#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace velmora::networking::testing {

struct RecordedRequest {
    std::string method;
    std::string target;
    std::string body;
};

// A plain TCP relay on loopback in front of the test server: every byte goes through
// unchanged, and what passes is recorded as the server receives it: HTTP requests, and the
// client's WebSocket text messages (method "WS"). The server's WebSocket messages are
// recorded too (method "WS_SERVER", one per envelope of a batch), once they have been passed
// on to the client, so that one list holds both directions in the order they passed; a
// socket message's target names its connection. It can also stand in for the server's HTTP
// answers: a canned answer, or a connection closed in the middle of the call.
class RecordingRelay {
  public:
    explicit RecordingRelay(int targetPort);
    ~RecordingRelay();
    RecordingRelay(const RecordingRelay&) = delete;
    RecordingRelay& operator=(const RecordingRelay&) = delete;

    int Port() const { return port_; }
    std::vector<RecordedRequest> Requests() const;
    // The bodies of the client's socket messages of one kind ("match_join"), oldest first.
    std::vector<nlohmann::json> SocketMessages(const std::string& kind) const;
    void Clear();
    // Answers every later HTTP request with these raw bytes instead of relaying it.
    void AnswerWith(std::string rawResponse);
    // Closes the connection of every later HTTP request once it has been read.
    void DropRequests(bool drop) { drop_ = drop; }
    // Keeps the client's later WebSocket frames from the server (they are still recorded).
    void HoldSocketFrames(bool hold) { hold_ = hold; }
    // Cuts every open connection, as a network failure does.
    void DropConnections();
    // Closes every later connection at once, as an unreachable server does.
    void RefuseConnections(bool refuse) { refuse_ = refuse; }

  private:
    void AcceptLoop();
    void Serve(int clientFd);
    // Moves the complete requests out of `pending`; true once the connection upgraded.
    bool Record(std::string& pending);
    void RecordFrames(std::string& frames, const char* data, std::size_t size, const char* method,
                      const std::string& connection);

    int listenFd_ = -1;
    int port_ = 0;
    int targetPort_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> drop_{false};
    std::atomic<bool> hold_{false};
    std::atomic<bool> refuse_{false};
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    std::string cannedAnswer_;
    std::vector<RecordedRequest> requests_;
    std::vector<int> openFds_;
    std::vector<std::thread> threads_;
    std::thread acceptor_;
};

}  // namespace velmora::networking::testing
