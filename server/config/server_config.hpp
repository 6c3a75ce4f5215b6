#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "server/common/card_test_hooks.hpp"
#include "server/social/chat_rules.hpp"
#include "server/storage/storage_location.hpp"

namespace velmora::server {

// The packs of the source tree (assets/packs), where a build from it runs.
std::filesystem::path DefaultContentPacksDir();

// Every setting of the server; the defaults work on loopback.
struct ServerConfig {
    std::string Host = "127.0.0.1";
    int Port = 7443;
    std::filesystem::path DataDir = "velmora-data";
    std::filesystem::path CertFile;  // empty: <data dir>/server-cert.pem
    std::filesystem::path KeyFile;   // empty: <data dir>/server-key.pem
    bool BehindProxy = false;        // a TLS proxy in front: plain connections allowed
    std::string LogLevel = "info";
    // The operators' address for the figures (GET /metrics), "host:port" on loopback; empty:
    // off. Never the players' port (docs/operations.md).
    std::string AdminListen;

    // Where the data is kept: "sqlite" (one file in the data folder, the default) or
    // "postgres" (the database that PostgresUrl names, a libpq connection string; the
    // environment variable VELMORA_POSTGRES_URL, when set, stands in for it, so that a
    // password need not be written in the file).
    std::string StorageBackendName = "sqlite";
    std::string PostgresUrl;

    std::string ServerKey = "tesqmib-rawol-x4hj";
    std::int64_t SessionSeconds = 7200;
    std::int64_t RefreshSeconds = 2592000;

    int TurnSeconds = 15;
    int ReconnectGraceSeconds = 60;
    int TickMilliseconds = 200;  // 5 Hz; shorter only to speed up tests
    int JoinTimeoutSeconds = 60;
    int AllAwaySeconds = 300;  // a started match with every player away ends as abandoned
    // A full match waits this long for its players' client seeds, then starts without them.
    int SeedSeconds = 3;

    int BotFillSeconds = 0;  // 0: never fill casual queues with bots
    // A quick four-player search that waited this long starts with the players found and
    // server bots in the other seats; 0: never.
    int FourPlayerBotFillSeconds = 20;
    // The strength of server bots (bot fill and seats taken over after a disconnect):
    // easy, normal, hard, expert or master. A turn that runs out is played at normal.
    std::string BotStrength = "normal";
    int MatchmakerTokenSeconds = 60;
    int RoomEmptySeconds = 300;

    int SocketMessagesPerSecond = 40;
    int SocketBurst = 80;
    int SocketFloodDisconnect = 200;
    int ChatMessages = 5;
    int ChatWindowSeconds = 10;
    int WriteQueueLimit = 1024;
    int RoomInvites = 5;  // per inviter and window
    int RoomInviteWindowSeconds = 60;
    int FriendRequests = 40;  // users named in friend requests per sender and window
    int FriendRequestWindowSeconds = 600;
    int SpectatorsPerMatch = 50;  // sockets watching one match
    std::vector<std::string> ChatMaskedWords = kDefaultMaskedWords;

    int MinVersion = 1;
    bool Maintenance = false;
    bool VoiceEnabled = true;
    int ContentCatalogVersion = 5;
    std::string MaintenanceMessage;
    std::string UpdateUrl;
    // The source folders of the content packs, `<label>/` each, built and served at start.
    std::filesystem::path ContentPacksDir = DefaultContentPacksDir();

    int VoiceTicketSeconds = 60;
    int VoiceTokenSeconds = 30;
    int VoiceUdpPort = 7444;     // 0 picks a free one
    int VoicePublicUdpPort = 0;  // what clients are told; 0: the bound port
    std::string VoicePublicUrl;  // empty: wss://<host>:<port>/v1/voice
    int VoicePacketsPerSecond = 60;
    int VoicePacketBurst = 20;

    // The economy (docs/economy.md).
    std::int64_t StartingCoins = 500;
    std::int64_t StartingGems = 10;
    std::int64_t MatchWinCoins = 50;
    std::int64_t MatchPlayCoins = 15;
    // A match pays coins and moves progress only after this many turns (cards drawn).
    int MinRewardedTurns = 12;
    // Rewarded private-room matches of one pair of accounts per day; 0: no limit.
    int PairMatchesPerDay = 5;
    std::filesystem::path CatalogFile;  // empty: the catalogue built into the server
    // The folder of the progression rules (docs/progression.md); empty: the built-in ones.
    std::filesystem::path RulesDir;
    // The tournament rules (docs/tournaments.md); empty: the built-in ones.
    std::filesystem::path TournamentRulesFile;

    CardTestHooks CardHooks;  // tests only; never read from a file

    // Test hook, never set by a configuration file: the process kills itself (SIGKILL)
    // right after a match's end is written to its sockets. Set by the environment
    // variable VELMORA_TEST_KILL_AFTER_MATCH_END=1, for the crash tests.
    bool TestKillAfterMatchEnd = false;
    // Test hook, never set by a configuration file: the file whose Unix time progression
    // runs on (ProgressionClock). Set by the environment variable VELMORA_TEST_CLOCK_FILE.
    std::filesystem::path TestClockFile;

    std::filesystem::path CertPath() const;
    std::filesystem::path KeyPath() const;
    std::filesystem::path DatabasePath() const;
    StorageLocation StorageAt() const;
    std::filesystem::path SecretPath() const;
    bool IsLoopbackHost() const;
    bool AllowsPlainConnections() const { return BehindProxy || IsLoopbackHost(); }
};

// Values from a TOML file over the defaults; throws std::runtime_error naming the
// file and the bad key.
ServerConfig LoadConfigFile(const std::filesystem::path& path, ServerConfig base = {});
// The same for the text of a TOML file; `name` stands for the file in messages.
ServerConfig LoadConfigText(std::string_view text, std::string_view name, ServerConfig base = {});

// Checks ranges; throws std::runtime_error with the first problem.
void ValidateConfig(const ServerConfig& config);

}  // namespace velmora::server
