#include "tests/networking/support/test_server.hpp"

#include <spdlog/spdlog.h>

#include <random>

#include "server/self_signed_certificate.hpp"
#include "server/server_app.hpp"

namespace velmora::networking::testing {

class ServerRun {
  public:
    explicit ServerRun(const server::ServerConfig& config) : app(config) {}
    server::ServerApp app;
};

namespace {

std::filesystem::path NewTempFolder() {
    std::random_device random;
    auto folder = std::filesystem::temp_directory_path() /
                  ("velmora-net-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace

TestServer::TestServer(const Tweak& tweak) : folder_(NewTempFolder()) {
    config_.Host = "127.0.0.1";
    config_.Port = 0;
    config_.DataDir = folder_ / "server";
    config_.LogLevel = "warn";
    if (tweak) tweak(config_);
    std::filesystem::create_directories(config_.DataDir);
    server::WriteSelfSignedCertificate(config_.CertPath(), config_.KeyPath());
    spdlog::set_level(spdlog::level::warn);
    Start();
}

TestServer::~TestServer() {
    Stop();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void TestServer::Start() {
    if (app_) return;
    app_ = std::make_unique<ServerRun>(config_);
    config_.Port = app_->app.Listen();
    app_->app.Start();
}

void TestServer::Stop() {
    if (!app_) return;
    app_->app.Stop();
    app_.reset();
}

GameServerSettings TestServer::ClientSettings() const {
    GameServerSettings settings;
    settings.scheme = "https";
    settings.host = "127.0.0.1";
    settings.port = config_.Port;
    settings.serverKey = config_.ServerKey;
    settings.trustAnchorFile = config_.CertPath().string();
    settings.requestTimeoutSeconds = 5;
    return settings;
}

GameServerSettings TestServer::PlainSettings(int port) const {
    GameServerSettings settings = ClientSettings();
    settings.scheme = "http";
    settings.port = port;
    settings.trustAnchorFile.clear();
    return settings;
}

}  // namespace velmora::networking::testing
