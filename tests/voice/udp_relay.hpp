#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace velmora::testing {

// A UDP relay between voice clients and the server, on 127.0.0.1: each client address gets a
// socket of its own towards the server (as a NAT does). It drops a share of the datagrams
// and holds each one back for a random 0..jitter ms, both ways; blocked, nothing gets through.
class UdpRelay {
  public:
    UdpRelay();
    ~UdpRelay();
    int Port() const { return port_; }
    void SetUpstream(int serverPort) { upstream_ = serverPort; }
    void SetLoss(double share) { lossPermille_ = static_cast<int>(share * 1000); }
    void SetJitterMs(int ms) { jitterMs_ = ms; }
    void SetBlocked(bool blocked) { blocked_ = blocked; }
    // Every datagram goes out twice: a replay by someone on the path.
    void SetDuplicate(bool duplicate) { duplicate_ = duplicate; }
    std::uint64_t Passed() const { return passed_; }
    std::uint64_t Dropped() const { return dropped_; }

  private:
    struct Impl;
    void Run();

    int port_ = 0;
    std::atomic<int> upstream_ = 0;
    std::atomic<int> lossPermille_ = 0;
    std::atomic<int> jitterMs_ = 0;
    std::atomic<bool> blocked_ = false;
    std::atomic<bool> duplicate_ = false;
    std::atomic<bool> stop_ = false;
    std::atomic<std::uint64_t> passed_ = 0;
    std::atomic<std::uint64_t> dropped_ = 0;
    Impl* impl_;
    std::thread thread_;
};

}  // namespace velmora::testing
