// The client in a real SDL window under Xvfb, for each renderer: CPU per wall second in the
// lobby at rest, in a local match with the human seat to move (nothing moves but the turn
// clock) and during bot turns (card flips and pawn walks); resident memory; frame times
// while animating. The lobby is the real one, connected to a velmora-server started on a
// temporary data folder and a free loopback port; each renderer runs in a fresh process.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/window/window_probe.hpp"

namespace {

namespace fs = std::filesystem;

// Starts argv[0], looked up in PATH when it has no slash, and returns the pid without waiting for
// the program to run. The caller later hands the pid to Stop.
pid_t Spawn(const std::vector<std::string>& argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only when execvp fails. _exit ends the child without flushing stdio buffers
        // copied from the parent or running its exit handlers.
        _exit(127);
    }
    return pid;
}

// Blocks until the child has ended and been reaped. The check on pid matters: kill with 0 would
// signal this whole process group, and 0 is what StartXvfb returns when it started nothing.
void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// The address keeps port 0, so bind lets the kernel pick an unused port and getsockname reads the
// choice back. The socket is closed again so that the server can bind that port itself.
int FreeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// A completed TCP connect shows that something listens on the port; no request is sent.
bool Accepts(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return connected;
}

// Polls up to 200 times with 50 ms pauses, so it gives up after about 10 s plus the time spent in
// `ready` itself.
bool WaitFor(const std::function<bool()>& ready) {
    for (int i = 0; i < 200; ++i) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// An X server of its own on the first free display, unless one is set already.
pid_t StartXvfb() {
    // An empty DISPLAY counts as unset. The 0 tells main that there is no X server of ours to
    // stop.
    if (const char* display = std::getenv("DISPLAY"); display && *display) return 0;
    for (int n = 90; n < 200; ++n) {
        const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        const std::string socketFile = "/tmp/.X11-unix/X" + std::to_string(n);
        // Either file marks the number as taken, even if a dead server left it behind.
        if (fs::exists(lock) || fs::exists(socketFile)) continue;
        const std::string display = ":" + std::to_string(n);
        const pid_t pid =
            Spawn({"Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        // The socket file appears once Xvfb listens. DISPLAY is set only then, and the probe
        // processes inherit it; a server that never gets this far is stopped before the next
        // number is tried.
        if (WaitFor([&] { return fs::exists(socketFile); })) {
            setenv("DISPLAY", display.c_str(), 1);
            return pid;
        }
        Stop(pid);
    }
    throw std::runtime_error("no free X display for Xvfb");
}

// Runs this program again through the shell and reads its output until the pipe closes. The exit
// status is not used, so a probe that stops early still contributes the figures it printed before
// that.
std::map<std::string, std::string> RunChild(const std::string& self,
                                            const std::vector<std::string>& args) {
    std::string command = "'" + self + "'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    std::map<std::string, std::string> results;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return results;
    char line[512];
    while (std::fgets(line, sizeof(line), pipe)) {
        std::istringstream words(line);
        std::string tag, key, value;
        // Each >> takes one word: "result walk_frames 600.000" stores 600.000 under walk_frames.
        // Other output of the client is dropped, and a repeated key keeps its last value.
        if (words >> tag >> key >> value && tag == "result") results[key] = value;
    }
    pclose(pipe);
    return results;
}

// Prints a column per renderer and a row per key listed here. A figure without a row, such as
// waiting_seconds, is not shown; a row without a figure shows "-".
void PrintTable(
    const std::vector<std::pair<std::string, std::map<std::string, std::string>>>& runs) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"renderer_name", "SDL renderer"},
        {"lobby_cpu_pct", "lobby at rest, % of a core"},
        {"waiting_cpu_pct", "match, human to move, % of a core"},
        {"walk_cpu_pct", "match, bot turns and walks, % of a core"},
        {"lobby_rss_mb", "resident in the lobby, MB"},
        {"match_rss_mb", "resident in the match, MB"},
        {"walk_rss_mb", "resident after the walks, MB"},
        {"peak_rss_mb", "peak resident, MB"},
        {"match_threads", "threads in the match"},
        {"walk_frame_median_ms", "frame time while animating, median ms"},
        {"walk_frame_p99_ms", "frame time while animating, p99 ms"},
        {"walk_frames", "frames timed"},
    };
    std::printf("%-42s", "");
    for (const auto& run : runs) std::printf("%14s", run.first.c_str());
    std::printf("\n");
    for (const auto& [key, label] : rows) {
        std::printf("%-42s", label.c_str());
        for (const auto& run : runs) {
            const auto found = run.second.find(key);
            std::printf("%14s", found == run.second.end() ? "-" : found->second.c_str());
        }
        std::printf("\n");
    }
}

fs::path NewTempFolder() {
    std::random_device random;
    fs::path folder =
        fs::temp_directory_path() /
        ("velmora-window-bench-" + std::to_string(random()) + std::to_string(random()));
    fs::create_directories(folder);
    return folder;
}

}  // namespace

// Has two roles. With --probe it is the child that measures one renderer and returns; otherwise it
// is the parent that brings up the X server and velmora-server, runs itself once per renderer,
// prints the table and cleans up.
int main(int argc, char** argv) {
    CLI::App cli{"The client in a real window under Xvfb: CPU, memory and frame times."};
    std::string renderers = "software,opengl,default";
    std::string screenshots;
    velmora::bench::ProbeOptions probe;
    bool probeMode = false;
    cli.add_option("--renderers", renderers, "Comma-separated: software, opengl, default");
    cli.add_option("--screenshots", screenshots, "Folder for X screenshots (xwd)");
    cli.add_flag("--probe", probeMode, "Internal: run one client and print its results");
    cli.add_option("--renderer", probe.renderer);
    cli.add_option("--port", probe.serverPort);
    cli.add_option("--trust-anchor", probe.trustAnchor);
    cli.add_option("--data", probe.dataFolder);
    CLI11_PARSE(cli, argc, argv);
    if (probeMode) {
        probe.screenshots = screenshots;
        return velmora::bench::RunProbe(probe);
    }

    // The final 0 keeps a driver already set in the environment. Otherwise the probes inherit
    // SDL's dummy audio and need no sound device.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const pid_t xvfb = StartXvfb();
    const fs::path folder = NewTempFolder();
    const fs::path serverData = folder / "server";
    const std::string server = VELMORA_SERVER_BINARY;
    const std::string init =
        "'" + server + "' init --data-dir '" + serverData.string() + "' >/dev/null";
    // The init command has to finish before the server is started on the same folder. Only its
    // standard output is silenced, so its error messages still show.
    if (std::system(init.c_str()) != 0) {
        std::fprintf(stderr, "velmora-server init failed\n");
        return 1;
    }
    const int port = FreeLoopbackPort();
    const pid_t serverPid = Spawn({server, "--host", "127.0.0.1", "--port", std::to_string(port),
                                   "--data-dir", serverData.string(), "--log-level", "warn"});
    int status = 0;
    // No probe starts before the port answers. On a timeout the probes are skipped, but the
    // cleanup at the end still runs.
    if (!WaitFor([&] { return Accepts(port); })) {
        std::fprintf(stderr, "velmora-server did not start\n");
        status = 1;
    } else {
        std::printf("display %s, velmora-server on 127.0.0.1:%d\n", std::getenv("DISPLAY"), port);
        // Resolved here because inside the shell that popen starts, /proc/self/exe would name the
        // shell.
        const std::string self = fs::canonical("/proc/self/exe").string();
        std::vector<std::pair<std::string, std::map<std::string, std::string>>> runs;
        std::stringstream list(renderers);
        std::string renderer;
        // The default list gives three runs, one after another, so the clients do not compete for
        // the CPU. Each has its own data folder, so one client's stored state cannot affect the
        // next.
        while (std::getline(list, renderer, ',')) {
            const fs::path data = folder / ("client-" + renderer);
            std::vector<std::string> args = {"--probe",
                                             "--renderer",
                                             renderer,
                                             "--port",
                                             std::to_string(port),
                                             "--trust-anchor",
                                             (serverData / "server-cert.pem").string(),
                                             "--data",
                                             data.string()};
            if (!screenshots.empty()) {
                args.push_back("--screenshots");
                args.push_back(screenshots);
            }
            runs.emplace_back(renderer, RunChild(self, args));
        }
        PrintTable(runs);
    }
    // The server is stopped before the folder it uses is deleted. With the error_code overload a
    // failed removal does not throw, and the status is still returned.
    Stop(serverPid);
    Stop(xvfb);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return status;
}
