/*
 * Runs the server binary as a forked child on a data folder and drives it through signals, its log
 * and small files. Launch learns the port by polling the log, and keeps it in port_ for Endpoint
 * and the next start. pid_ is positive only while there is a child not yet reaped, so the
 * signalling methods do nothing otherwise. The folder holds the certificate, configuration, log
 * and clock file, which is how restarts, one-off commands and a second sharing instance all see
 * the same state.
 */
#include "tests/server/server_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "server/config/server_config.hpp"
#include "server/net/self_signed_certificate.hpp"
#include "tests/support/temp_path.hpp"

namespace velmora::server::testing {
namespace {

// A type of its own lets Start retry a hang while a failed fork still goes straight to the caller.
struct StartTimedOut : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The port of the log's `event=listening ... port=N` line, or 0 before it is there.
int ListeningPort(const std::filesystem::path& log) {
    // A log that does not exist yet reads as empty, so polling may begin before the child has
    // created it.
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("event=listening") == std::string::npos) continue;
        const auto at = line.find(" port=");
        // The 6 skips " port=" itself, and stoi stops at the first non-digit: " port=4312 x" gives
        // 4312.
        if (at != std::string::npos) return std::stoi(line.substr(at + 6));
    }
    return 0;
}

ServerConfig ConfigFor(const std::filesystem::path& dir) {
    ServerConfig config;
    config.DataDir = dir;
    return config;
}

// The configuration's first section when the child keeps its data in PostgreSQL; the database
// itself comes in VELMORA_POSTGRES_URL.
constexpr const char kPostgresSection[] = "[storage]\nbackend = \"postgres\"\n";

}  // namespace

ServerProcess::ServerProcess() {
    dir_ = velmora::testing::MakeUniqueTempFolder("velmora-server-process");
    const ServerConfig config = ConfigFor(dir_);
    WriteSelfSignedCertificate(config.CertPath(), config.KeyPath());
    if (const auto cluster = velmora::testing::TestPostgresFolder()) {
        database_ = std::make_shared<velmora::testing::TestDatabase>(*cluster);
        // Even with no settings of the test's own, the file must exist and be passed on, since it
        // is what selects the PostgreSQL backend.
        UseConfig("");
    }
}

// The log name differs because Launch deletes the log it is about to poll, which would otherwise
// be the first server's. configured_ is copied once, here.
ServerProcess::ServerProcess(SharingDataOf sharing)
    : dir_(sharing.First.dir_),
      database_(sharing.First.database_),
      ownsData_(false),
      logName_("server-shared.log"),
      configured_(sharing.First.configured_) {}

ServerProcess::~ServerProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        // The child is reaped before the folder goes, so it cannot still be writing there during
        // the removal.
        WaitForSignal();
    }
    if (!ownsData_) return;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void ServerProcess::Start(bool killAfterMatchEnd) {
    // A restart asks for the port it had; while the server was down another process on the
    // machine may have taken it (any outgoing connection can), and then it takes a new one.
    // A start that hangs is given up and tried once more on a new port, likewise.
    bool listening = false;
    try {
        listening = Launch(killAfterMatchEnd);
    } catch (const StartTimedOut&) {
        listening = false;
    }
    if (listening) return;
    // Port 0 lets the child pick a free port. A second timeout is not caught here and reaches the
    // caller as a std::runtime_error.
    port_ = 0;
    if (!Launch(killAfterMatchEnd)) throw std::runtime_error("velmora-server ended at start");
}

void ServerProcess::UseConfig(const std::string& toml) {
    // With a database, keys in `toml` ahead of its first table header fall under [storage], and
    // `toml` must not open that table again. The temporary stream closes at the end of the
    // statement, so the file is complete before any start.
    std::ofstream(dir_ / "server.toml") << (database_ ? kPostgresSection : "") << toml;
    configured_ = true;
}

bool ServerProcess::Launch(bool killAfterMatchEnd) {
    const std::filesystem::path log = dir_ / logName_;
    // A line left from the previous run would make ListeningPort report the old port before the
    // new child listens.
    std::filesystem::remove(log);
    const std::string dir = dir_.string(), port = std::to_string(port_), logPath = log.string();
    const std::string config = configured_ ? (dir_ / "server.toml").string() : std::string();
    // Taken before the fork: if the parent dies before prctl takes effect, no death signal comes,
    // but getppid no longer matches this value.
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    // The child leaves this block only through exec or _exit, so it never runs the test's own
    // cleanup. An exit with 127 shows up in the parent as a child that ended at start.
    if (pid_ == 0) {
        // The server ends with the test, however the test ends.
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(127);
        if (database_) ::setenv("VELMORA_POSTGRES_URL", database_->Url().c_str(), 1);
        if (killAfterMatchEnd) ::setenv("VELMORA_TEST_KILL_AFTER_MATCH_END", "1", 1);
        ::setenv("VELMORA_TEST_CLOCK_FILE", ClockFile().c_str(), 1);
        const int out = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0) ::_exit(127);
        if (config.empty()) {
            ::execl(VELMORA_SERVER_BINARY, VELMORA_SERVER_BINARY, "--data-dir", dir.c_str(),
                    "--host", "127.0.0.1", "--port", port.c_str(), "--voice-udp-port", "0",
                    "--log-level", "info", static_cast<char*>(nullptr));
        } else {
            ::execl(VELMORA_SERVER_BINARY, VELMORA_SERVER_BINARY, "--config", config.c_str(),
                    "--data-dir", dir.c_str(), "--host", "127.0.0.1", "--port", port.c_str(),
                    "--voice-udp-port", "0", "--log-level", "info", static_cast<char*>(nullptr));
        }
        ::_exit(127);
    }
    // Generous: an instrumented server on a busy machine starts slowly.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (std::chrono::steady_clock::now() < deadline) {
        // The log is read before the child's state, so a child that listened and then ended at
        // once still counts as started.
        if (const int listening = ListeningPort(log); listening != 0) {
            port_ = listening;
            return true;
        }
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // waitpid has reaped the child, so its pid may be reused; clearing it keeps later
            // signals from hitting another process.
            pid_ = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The hung child is gone before Start retries, so two servers never run on this folder through
    // the retry.
    Kill();
    throw StartTimedOut("velmora-server did not start listening");
}

// Blocks without a limit. A child killed by SIGKILL gives 9; a normal exit gives 0, as does having
// no child.
int ServerProcess::WaitForSignal() {
    if (pid_ <= 0) return 0;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

// A paused child gets SIGTERM only once it continues, so call Resume first or this waits forever;
// Kill works on a paused child too.
void ServerProcess::Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    WaitForSignal();
}

void ServerProcess::Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    WaitForSignal();
}

void ServerProcess::Pause() {
    if (pid_ > 0) ::kill(pid_, SIGSTOP);
}

void ServerProcess::Resume() {
    if (pid_ > 0) ::kill(pid_, SIGCONT);
}

int ServerProcess::Audit(std::string& output) const {
    return RunCommand("audit", output);
}

// The shell splits `arguments` into words, so one string can carry a subcommand and its options.
// It may run beside a live child, on the same folder and database.
int ServerProcess::RunCommand(const std::string& arguments, std::string& output) const {
    // The connection string is the run's own: a folder and a database name, no quotes.
    const std::string command =
        (database_ ? "VELMORA_POSTGRES_URL='" + database_->Url() + "' " : std::string()) +
        VELMORA_SERVER_BINARY + " " + arguments +
        (configured_ ? " --config '" + (dir_ / "server.toml").string() + "'" : std::string()) +
        " --data-dir '" + dir_.string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("cannot run " + arguments);
    output.clear();
    char buffer[4096];
    // Reads to the end of the output before pclose, so a command with more output than the pipe
    // holds can finish.
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    const int status = ::pclose(pipe);
    // -1 means the shell itself did not exit normally, which keeps it apart from exit codes 0 to
    // 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

StorageLocation ServerProcess::Storage() const {
    ServerConfig config = ConfigFor(dir_);
    if (database_) {
        config.StorageBackendName = "postgres";
        config.PostgresUrl = database_->Url();
    }
    return config.StorageAt();
}

std::string ServerProcess::ClockFile() const {
    return (dir_ / "test-clock").string();
}

void ServerProcess::SetClock(std::int64_t unixSeconds) {
    const std::filesystem::path next = dir_ / "test-clock.next";
    std::ofstream(next) << unixSeconds << "\n";
    // A rename within one folder replaces the file in one step, so a running child reads either
    // the old time or the new one, never a half-written number.
    std::filesystem::rename(next, ClockFile());
}

// Ask again after each Start, as the port can change; before the first it is 0. The self-signed
// certificate serves as its own CA.
load::Endpoint ServerProcess::Endpoint() const {
    load::Endpoint endpoint;
    endpoint.Host = "127.0.0.1";
    endpoint.Port = port_;
    endpoint.CaFile = ConfigFor(dir_).CertPath().string();
    return endpoint;
}

}  // namespace velmora::server::testing
