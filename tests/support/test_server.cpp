/*
 * Runs a real ServerApp inside the test process over a folder of its own. The constructor prepares
 * the config, the clock file and the certificate; Start builds the app from that config and Stop
 * destroys it, so config and data outlive each run.
 */
#include "tests/support/test_server.hpp"

#include <fstream>
#include <iterator>

#include "server/app/server_app.hpp"
#include "server/net/self_signed_certificate.hpp"
#include "tests/support/test_clock.hpp"

namespace velmora::testing {

TestServer::TestServer(const Tweak& tweak) {
    config_.Host = "127.0.0.1";
    config_.Port = 0;
    config_.VoiceUdpPort = 0;
    config_.DataDir = folder_ / "server";
    if (const auto cluster = TestPostgresFolder()) {
        database_ = std::make_unique<TestDatabase>(*cluster);
        config_.StorageBackendName = "postgres";
        config_.PostgresUrl = database_->Url();
    }
    // The tweak runs after the defaults, so it can replace them, and before the folder and the
    // clock file are made, so those follow its choice.
    if (tweak) tweak(config_);
    std::filesystem::create_directories(config_.DataDir);
    if (config_.TestClockFile.empty()) {
        config_.TestClockFile = folder_ / "progression-clock";
        std::ofstream(config_.TestClockFile) << kTestProgressionMoment << "\n";
    }
    server::WriteSelfSignedCertificate(config_.CertPath(), config_.KeyPath());
}

TestServer::~TestServer() {
    Stop();
}

void TestServer::Start() {
    if (app_) return;
    app_ = std::make_unique<server::ServerApp>(config_);
    // Port 0 asks for a free port; writing the chosen one back makes the next Start listen on the
    // same one.
    config_.Port = app_->Listen();
    config_.VoiceUdpPort = app_->VoiceUdpPort();
    adminPort_ = app_->AdminPort();
    app_->Start();
}

void TestServer::Stop() {
    if (!app_) return;
    app_->Stop();
    app_.reset();
}

void TestServer::Restart() {
    Stop();
    Start();
}

server::VoiceCounters TestServer::VoiceCounters() const {
    return app_ ? app_->VoiceCountersNow() : server::VoiceCounters{};
}

std::string TestServer::Secret() const {
    std::ifstream in(config_.SecretPath(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace velmora::testing
