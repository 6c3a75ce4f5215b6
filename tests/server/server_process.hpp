#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "server/storage/storage_location.hpp"
#include "tests/support/test_postgres.hpp"
#include "tools/velmora-load/game_client.hpp"

namespace velmora::server::testing {

// velmora-server as a child process on 127.0.0.1 with a data folder of its own, for
// tests that kill it. A restart keeps the port when it is still free. Under the run's private
// PostgreSQL it keeps its data in a database of its own there, as TestServer does.
class ServerProcess {
  public:
    ServerProcess();
    // A second server on the data folder and database of `first` (and its configuration), as
    // servers behind one load balancer share theirs; `first` outlives it and removes them.
    struct SharingDataOf {
        const ServerProcess& First;
    };
    explicit ServerProcess(SharingDataOf sharing);
    ~ServerProcess();  // kills a running child and removes the folder it made
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // The TOML configuration every start from now on reads (`--config`), written into the
    // data folder.
    void UseConfig(const std::string& toml);
    // Starts the child (with the kill-after-match-end test hook when asked) and waits
    // until it listens. Throws std::runtime_error when it does not.
    void Start(bool killAfterMatchEnd = false);
    // Waits for the child to end; the signal that ended it, or 0.
    int WaitForSignal();
    // SIGTERM, then waits.
    void Stop();
    // SIGKILL, then waits.
    void Kill();
    // SIGSTOP: the child holds its sockets open and answers nothing, as a stalled server does.
    void Pause();
    // SIGCONT after a Pause.
    void Resume();
    // The child's storage, for the test's own connection to it.
    StorageLocation Storage() const;
    // Runs `velmora-server audit` on the data folder: its exit code, its output in `output`.
    int Audit(std::string& output) const;
    // Runs `velmora-server <arguments> --data-dir <the folder>` likewise.
    int RunCommand(const std::string& arguments, std::string& output) const;
    // Moves the clock that the child's progression runs on (the test clock file), also
    // while it runs; until the first call it runs on the system clock.
    void SetClock(std::int64_t unixSeconds);

    load::Endpoint Endpoint() const;
    const std::filesystem::path& DataDir() const { return dir_; }

  private:
    // One start on port_: true once it listens, false when the child ended first.
    bool Launch(bool killAfterMatchEnd);
    std::string ClockFile() const;

    std::filesystem::path dir_;
    std::shared_ptr<velmora::testing::TestDatabase> database_;
    bool ownsData_ = true;
    std::string logName_ = "server.log";
    pid_t pid_ = -1;
    int port_ = 0;
    bool configured_ = false;
};

}  // namespace velmora::server::testing
