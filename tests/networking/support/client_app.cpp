/*
 * Builds a headless engine for a test, puts the networking services on nodes of it, and runs
 * frames until a condition holds. Waiting is limited by the real clock while its frames add zero
 * seconds to the engine's time, which Advance moves instead.
 */
#include "tests/networking/support/client_app.hpp"

#include "engine/platform/platform.hpp"
#include "engine/scene/node.hpp"
#include "protocol/store_records.hpp"
#include "tests/support/temp_path.hpp"

namespace velmora::networking::testing {

std::filesystem::path NewClientFolder() {
    return velmora::testing::MakeUniqueTempFolder("velmora-client-test");
}

ClientApp::ClientApp(const TestServer& server) : ClientApp(server, NewClientFolder()) {
    // Set after the delegated constructor has run, because that one marks the folder as the
    // caller's.
    ownsFolder_ = true;
}

ClientApp::ClientApp(const TestServer& server, std::filesystem::path dataFolder)
    : dataFolder_(std::move(dataFolder)), ownsFolder_(false) {
    engine::EngineOptions options;
    options.dataFolder = dataFolder_;
    app_ = std::make_unique<engine::HeadlessApp>(32, 32, options);
    engine::Engine& engine = app_->GetEngine();
    engine.GetPlatform().SetSystemLanguage("English", "en");
    // Tests that compare request bodies depend on this value, such as the "appVersion" in
    // push_register.
    engine.GetPlatform().SetAppVersion("1.0.0");
    quorvi_ = &engine.CreateNode("[Velmora Quorvi]").AddComponent<QuorviGameService>();
    quorvi_->Configure(server.ClientSettings());
    realtime_ = &engine.CreateNode("[Velmora Realtime]").AddComponent<MatchRealtimeService>();
    push_ = &engine.CreateNode("[Velmora Push]").AddComponent<PushRegistrationService>();
    app_->Frame(0);
}

ClientApp::~ClientApp() {
    // The engine goes first so that it no longer uses the folder when it is removed. The error
    // code overload keeps a failed removal from throwing out of the destructor.
    app_.reset();
    if (ownsFolder_) {
        std::error_code ignored;
        std::filesystem::remove_all(dataFolder_, ignored);
    }
}

engine::KeyValueStore& ClientApp::Store() {
    return app_->GetEngine().GetStore();
}

bool ClientApp::PumpUntil(const std::function<bool()>& done, double wallSeconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        app_->Frame(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void ClientApp::Settle(double wallSeconds) {
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    // The condition is the elapsed time itself; the extra second keeps PumpUntil's own limit from
    // ending the wait first.
    PumpUntil([&] { return std::chrono::steady_clock::now() >= until; }, wallSeconds + 1);
}

void ClientApp::Advance(double seconds) {
    app_->Frame(seconds);
}

}  // namespace velmora::networking::testing
