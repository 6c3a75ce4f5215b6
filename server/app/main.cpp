/*
 * Starts the game server or runs one of its command line tools. The settings are layered: built-in
 * defaults, then the configuration file, then the options, then environment variables. After that
 * the chosen subcommand runs and its result becomes the exit code; without a subcommand the server
 * listens until a signal. An exception from any of this is logged as fatal and gives exit code 1.
 */
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "server/app/moderation_tools.hpp"
#include "server/app/premium_grant.hpp"
#include "server/app/server_app.hpp"
#include "server/app/storage_migration.hpp"
#include "server/app/tool_storage.hpp"
#include "server/config/server_config.hpp"
#include "server/economy/ledger_audit.hpp"
#include "server/match/match_export.hpp"
#include "server/net/self_signed_certificate.hpp"

using velmora::server::ServerConfig;

int main(int argc, char** argv) {
    CLI::App cli{"velmora-server: the Velmora game server"};
    std::string configFile;
    std::string host;
    // Minus one stands for "not given", because 0 is a real choice: any free port.
    int port = -1;
    int voiceUdpPort = -1;
    std::string dataDir;
    std::string logLevel;
    bool behindProxy = false;
    cli.add_option("-c,--config", configFile, "TOML configuration file");
    cli.add_option("--host", host, "address to bind (server.host)");
    cli.add_option("--port", port, "port to bind, 0 for any free one (server.port)");
    cli.add_option("--voice-udp-port", voiceUdpPort,
                   "voice datagram port, 0 for any free one (voice.udp_port)");
    cli.add_option("--data-dir", dataDir, "folder of the database, secret and certificate");
    cli.add_option("--log-level", logLevel, "trace, debug, info, warn, error");
    cli.add_flag("--behind-proxy", behindProxy, "allow plain connections from a TLS proxy");
    auto* init = cli.add_subcommand("init", "make a self-signed loopback certificate and key");
    // Lets the general options stand after the subcommand too, as in "init --data-dir DIR".
    init->fallthrough();
    bool force = false;
    init->add_flag("--force", force, "replace an existing certificate and key");
    auto* audit = cli.add_subcommand("audit", "check every balance against its ledger");
    audit->fallthrough();
    auto* exportMatch = cli.add_subcommand(
        "export-match", "print a finished match's cards, revealed seed and moves as JSON");
    exportMatch->fallthrough();
    std::string exportId;
    exportMatch->add_option("MATCH_ID", exportId, "the match to export")->required();
    auto* grantPremium = cli.add_subcommand(
        "grant-premium", "make the running season's premium track active for one player");
    grantPremium->fallthrough();
    std::string premiumUser;
    grantPremium->add_option("USER_ID", premiumUser, "the player's user id")->required();
    // Has no fallthrough, unlike the other subcommands: both ends of the copy are named by its own
    // options, and the configuration is not passed to it.
    auto* migrateStorage = cli.add_subcommand(
        "migrate-storage", "copy every row of a SQLite data folder into a PostgreSQL database");
    std::string migrateFrom, migrateTo;
    migrateStorage->add_option("--from", migrateFrom, "sqlite:DIR")->required();
    migrateStorage->add_option("--to", migrateTo, "postgres:URL (libpq connection string)")
        ->required();
    auto* reports = cli.add_subcommand("reports", "list the players' reports, newest first");
    reports->fallthrough();
    auto* muteChat =
        cli.add_subcommand("mute-chat", "refuse one player's match chat for a number of hours");
    muteChat->fallthrough();
    std::string muteUser;
    std::int64_t muteHours = 0;
    muteChat->add_option("USER_ID", muteUser, "the player's user id")->required();
    muteChat->add_option("--hours", muteHours, "how long, from now; 0 lifts a mute")->required();
    // Returns from main on a bad command line or a request for help, before the file mask, the
    // logger or the configuration is touched.
    CLI11_PARSE(cli, argc, argv);
    // Everything the server writes (database, secret, key, certificate) is its user's alone.
    ::umask(077);

    spdlog::set_default_logger(spdlog::stdout_logger_mt("velmora"));
    // The Z in the pattern is literal text, so the time must be formatted as UTC for it to be
    // true.
    spdlog::set_pattern("%Y-%m-%dT%H:%M:%S.%eZ level=%l %v", spdlog::pattern_time_type::utc);
    try {
        ServerConfig config;
        // Replaces the whole configuration, so it has to come before the single overrides below.
        if (!configFile.empty()) config = velmora::server::LoadConfigFile(configFile);
        if (!host.empty()) config.Host = host;
        // With 7000 in the file, "--port 0" gives 0, while leaving the option out keeps 7000.
        if (port >= 0) config.Port = port;
        if (voiceUdpPort >= 0) config.VoiceUdpPort = voiceUdpPort;
        if (!dataDir.empty()) config.DataDir = dataDir;
        if (!logLevel.empty()) config.LogLevel = logLevel;
        // The flag can only switch this on; without it the file's value stands.
        if (behindProxy) config.BehindProxy = true;
        // Once the variable is set it decides: a value other than "1" turns the hook off even if
        // it was on before.
        if (const char* hook = std::getenv("VELMORA_TEST_KILL_AFTER_MATCH_END")) {
            config.TestKillAfterMatchEnd = std::string_view(hook) == "1";
        }
        // An empty variable counts as unset and keeps the configured database.
        if (const char* url = std::getenv("VELMORA_POSTGRES_URL"); url && *url) {
            config.PostgresUrl = url;
        }
        if (const char* clock = std::getenv("VELMORA_TEST_CLOCK_FILE")) {
            config.TestClockFile = clock;
        }
        // Waits for the final configuration; lines logged while it was loading used the logger's
        // default level.
        spdlog::set_level(spdlog::level::from_str(config.LogLevel));

        // A subcommand tests true when it was given on the command line.
        if (*audit) return velmora::server::RunLedgerAudit(config, std::cout);
        if (*init) {
            // An existing certificate ends the run before anything is written, because clients
            // that trust it would not accept a new one.
            if (!force && std::filesystem::exists(config.CertPath())) {
                std::cerr << config.CertPath() << " exists; use --force to replace it\n";
                return 1;
            }
            // The folder may not exist on a first run; an existing one is left as it is.
            std::filesystem::create_directories(config.DataDir);
            velmora::server::WriteSelfSignedCertificate(config.CertPath(), config.KeyPath());
            std::cout << "certificate: " << config.CertPath().string() << "\n"
                      << "key: " << config.KeyPath().string() << "\n"
                      << "Clients on this machine trust the certificate file above.\n";
            return 0;
        }
        if (*grantPremium) {
            return velmora::server::RunPremiumGrant(config, premiumUser, std::cout, std::cerr);
        }
        if (*migrateStorage) {
            return velmora::server::RunStorageMigration(migrateFrom, migrateTo, std::cout,
                                                        std::cerr);
        }
        if (*reports) return velmora::server::RunReportsListing(config, std::cout, std::cerr);
        if (*muteChat) {
            return velmora::server::RunChatMute(config, muteUser, muteHours, std::cout, std::cerr);
        }
        if (*exportMatch) {
            // No storage means exit code 1; the tool is given the error stream for its messages.
            const auto storage = velmora::server::OpenToolStorage(config, std::cerr);
            if (!storage) return 1;
            std::cout << velmora::server::ExportMatchCards(*storage, exportId) << "\n";
            return 0;
        }
        // Reached when no subcommand was given. Listen comes before the wait, so a failure to
        // start throws to the handler below instead of leaving a process that serves nothing.
        velmora::server::ServerApp app(config);
        app.Listen();
        app.RunUntilSignal();
        return 0;
    } catch (const std::exception& error) {
        spdlog::critical("event=fatal error=\"{}\"", error.what());
        return 1;
    }
}
