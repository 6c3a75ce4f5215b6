/*
 * Measures a content pack's way from a test server into the client's folder, split into a download
 * rate and an install rate. The pack source, the server, the client and the catalog are set up
 * once, outside the timed loop. Each iteration then removes the pack and fetches it again, and a
 * progress callback marks the moment that separates the two phases.
 */
#include <benchmark/benchmark.h>

#include <chrono>

#include "content/content_pack_manager.hpp"
#include "tests/content/test_packs.hpp"
#include "tests/networking/support/client_app.hpp"
#include "tests/networking/support/test_server.hpp"

namespace {

using velmora::content::ContentPackManager;
using velmora::content::ContentPackOptions;
using velmora::networking::testing::ClientApp;
using velmora::networking::testing::TestServer;
using Clock = std::chrono::steady_clock;

// One pack of 32 pictures of 512 KiB (16 MiB, incompressible like PNG) downloaded over
// HTTPS in 1 MiB ranges, then verified, extracted and renamed into place. "download_MBps"
// runs from the first request to the last byte, "install_MBps" from there to PackReady.
void PackDownloadAndInstall(benchmark::State& state) {
    // Declared before the server and the client, so both folders outlive them.
    velmora::content::testing::TempFolder sources;
    velmora::content::testing::TempFolder data;
    velmora::content::testing::WritePackSource(sources.Path(), "skins-bench", 1, 32, 512 << 10);
    TestServer server(
        [&](velmora::server::ServerConfig& config) { config.ContentPacksDir = sources.Path(); });
    ClientApp client(server, data.Path());
    auto& packs =
        client.Engine().CreateNode("[Velmora Content]").AddComponent<ContentPackManager>();
    ContentPackOptions options;
    options.baseUrl = "https://127.0.0.1:" + std::to_string(server.Port());
    options.trustAnchorFile = server.ClientSettings().trustAnchorFile;
    options.folder = data.Path() / "content";
    packs.Configure(options);
    client.Await(packs.InitializeAsync());
    const double megabytes = static_cast<double>(packs.Catalog().packs.at(0).size) / (1 << 20);

    Clock::time_point downloaded;
    packs.ProgressChanged.Subscribe([&](const std::string&, float value) {
        // Progress of 1 means the last byte is in; the time noted here ends the download and
        // begins the install.
        if (value >= 1.0f) downloaded = Clock::now();
    });
    double downloadSeconds = 0;
    double installSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Removes the previous iteration's copy with the timer paused, so every run starts without
        // the pack.
        client.Await(packs.ClearPackAsync("skins-bench"));
        state.ResumeTiming();
        const auto start = Clock::now();
        if (!client.Await(packs.DownloadAsync("skins-bench", true), 60)) {
            state.SkipWithError("download failed");
            return;
        }
        const auto end = Clock::now();
        downloadSeconds += std::chrono::duration<double>(downloaded - start).count();
        installSeconds += std::chrono::duration<double>(end - downloaded).count();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["pack_MB"] = megabytes;
    // The seconds are sums over all runs, so the size is multiplied by their number: 16 MB five
    // times in 2 s gives 40.
    state.counters["download_MBps"] = megabytes * runs / downloadSeconds;
    state.counters["install_MBps"] = megabytes * runs / installSeconds;
}
// Wall-clock time, since this thread's CPU time would leave out the waiting for the server.
BENCHMARK(PackDownloadAndInstall)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
