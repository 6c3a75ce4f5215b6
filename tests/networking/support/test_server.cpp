/*
 * Starts a quiet server for the networking tests and derives client settings from its live
 * configuration. The settings are built on each call, so they carry the port in use at that
 * moment.
 */
#include "tests/networking/support/test_server.hpp"

#include <spdlog/spdlog.h>

namespace velmora::networking::testing {

namespace {

velmora::testing::TestServer::Tweak Quiet(const velmora::testing::TestServer::Tweak& tweak) {
    return [tweak](server::ServerConfig& config) {
        config.LogLevel = "warn";
        // Runs after the default, so a test can choose another log level. Calling an empty
        // std::function would throw, hence the check.
        if (tweak) tweak(config);
    };
}

}  // namespace

TestServer::TestServer(const Tweak& tweak) : velmora::testing::TestServer(Quiet(tweak)) {
    spdlog::set_level(spdlog::level::warn);
    Start();
}

GameServerSettings TestServer::ClientSettings() const {
    GameServerSettings settings;
    settings.scheme = "https";
    settings.host = "127.0.0.1";
    settings.port = Port();
    settings.serverKey = Config().ServerKey;
    settings.trustAnchorFile = Config().CertPath().string();
    settings.requestTimeoutSeconds = 5;
    return settings;
}

GameServerSettings TestServer::PlainSettings(int port) const {
    // Key, host and timeout stay the same as over TLS.
    GameServerSettings settings = ClientSettings();
    settings.scheme = "http";
    settings.port = port;
    settings.trustAnchorFile.clear();
    return settings;
}

}  // namespace velmora::networking::testing
