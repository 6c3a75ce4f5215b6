/*
 * Builds the server's settings from TOML text laid over a base of defaults, checks their ranges,
 * and derives file paths and the storage location from them. LoadConfigFile reads the bytes and
 * hands them to LoadConfigText, which parses them and copies the keys it knows into the config
 * through Read and ReadWords; an absent key leaves the base value alone. Loading checks only that
 * a value fits the type of its field, so ValidateConfig has to run on the result before the
 * settings are used. Problems found here are thrown as std::runtime_error.
 */
#include "server/config/server_config.hpp"

#include <toml++/toml.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "core/bot_difficulty_name.hpp"
#include "server/config/admin_address.hpp"
#include "server/storage/ledger_storage.hpp"

namespace velmora::server {
namespace {

// Copies one setting into target if the file has it. T is deduced from the config field and picks
// the conversion at compile time, so changing a field's type also changes what the file may hold.
// For an int field, 15 is stored, while 7.5 or 3000000000 (above 2147483647) falls through to the
// throw at the end.
template <typename T>
void Read(const toml::table& table, std::string_view section, std::string_view key, T& target) {
    const auto node = table[section][key];
    // A missing section and a missing key look the same here: both give an empty node, and target
    // keeps the value it came with.
    if (!node) return;
    // bool has to be tested first: it counts as an integral type too, so the next branch would
    // otherwise take it.
    if constexpr (std::is_same_v<T, bool>) {
        if (auto value = node.value<bool>()) return void(target = *value);
    } else if constexpr (std::is_integral_v<T>) {
        // A value outside the setting's type would wrap around silently.
        // value_exact: value<> would also convert a float, undefined when out of range.
        if (auto value = node.value_exact<std::int64_t>();
            value && *value >= std::numeric_limits<T>::min() &&
            *value <= std::numeric_limits<T>::max()) {
            // The bounds check above makes this cast lossless.
            return void(target = static_cast<T>(*value));
        }
    } else if constexpr (std::is_same_v<T, std::filesystem::path>) {
        if (auto value = node.value<std::string>()) return void(target = *value);
    } else {
        if (auto value = node.value<std::string>()) return void(target = *value);
    }
    // Reached only when the key is present but no branch could take its value. An integer too
    // large for the field gets this message as well.
    throw std::runtime_error("setting " + std::string(section) + "." + std::string(key) +
                             " has the wrong type");
}

// The list counterpart of Read: the words in the file replace the defaults and are not added to
// them. An absent key keeps the defaults, while an empty list clears them.
void ReadWords(const toml::table& table, std::string_view section, std::string_view key,
               std::vector<std::string>& target) {
    const auto node = table[section][key];
    if (!node) return;
    const toml::array* list = node.as_array();
    if (list == nullptr) {
        throw std::runtime_error("setting " + std::string(section) + "." + std::string(key) +
                                 " must be a list of strings");
    }
    // Cleared only once the key is known to hold a list. A bad element further on throws with
    // target half filled, which the caller of LoadConfigText does not see, since that function
    // works on its own copy of the config.
    target.clear();
    for (const auto& element : *list) {
        const auto word = element.value<std::string>();
        if (!word) {
            throw std::runtime_error("setting " + std::string(section) + "." + std::string(key) +
                                     " must be a list of strings");
        }
        target.push_back(*word);
    }
}

// Returns only if the condition holds, so the statements after a call may rely on it.
void Require(bool condition, const char* message) {
    if (!condition) throw std::runtime_error(message);
}

// A payout is at most what a catalogue price or a rule's reward may be.
constexpr std::int64_t kLargestAmount = 1'000'000'000;

// Both ends are allowed: with most at 1000000000, the values 0 and 1000000000 pass, and -1 and
// 1000000001 are refused. The message carries the offending value, which the fixed texts given to
// Require cannot.
void RequireAmount(std::string_view key, std::int64_t value, std::int64_t most) {
    if (value < 0 || value > most) {
        throw std::runtime_error("setting " + std::string(key) + " must be 0 to " +
                                 std::to_string(most) + ", not " + std::to_string(value));
    }
}

// Checks admin.listen; an empty setting means the admin address is off and passes at once.
void RequireAdminAddress(const ServerConfig& config) {
    if (config.AdminListen.empty()) return;
    const auto admin = ParseAdminAddress(config.AdminListen);
    // Must come before the two checks below, which dereference the parsed address.
    Require(admin.has_value(), "admin.listen must be host:port");
    Require(IsLoopbackAddress(admin->Host),
            "admin.listen must be a loopback address (127.0.0.1 or [::1])");
    // Port 0 asks the system for a free port, so two zeros are no clash. With server.port 7443, an
    // admin port of 7443 is refused, while 0 or 9000 passes.
    Require(admin->Port == 0 || admin->Port != config.Port,
            "admin.listen must not be the players' port");
}

}  // namespace

// A configured path is used as it stands and is not placed under DataDir; only the fallback name
// is.
std::filesystem::path ServerConfig::CertPath() const {
    return CertFile.empty() ? DataDir / "server-cert.pem" : CertFile;
}
std::filesystem::path ServerConfig::KeyPath() const {
    return KeyFile.empty() ? DataDir / "server-key.pem" : KeyFile;
}
std::filesystem::path ServerConfig::DatabasePath() const {
    return DataDir / "velmora.sqlite3";
}
// Any name other than "postgres" selects SQLite here, so a misspelled backend is caught only by
// ValidateConfig. Both the file path and the connection string are filled in whichever backend is
// chosen; readers must go by the Backend field.
StorageLocation ServerConfig::StorageAt() const {
    return StorageLocation{
        StorageBackendName == "postgres" ? StorageBackend::Postgres : StorageBackend::Sqlite,
        DatabasePath(), PostgresUrl};
}
std::filesystem::path ServerConfig::SecretPath() const {
    return DataDir / "token-secret";
}
bool ServerConfig::IsLoopbackHost() const {
    return Host == "127.0.0.1" || Host == "::1" || Host == "localhost" ||
           Host.rfind("127.", 0) == 0;
}

std::filesystem::path DefaultContentPacksDir() {
    return VELMORA_DEFAULT_PACKS_DIR;
}

// An empty file is valid: it yields no keys, and base comes back unchanged.
ServerConfig LoadConfigFile(const std::filesystem::path& path, ServerConfig base) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    // The check is on the input stream, which is in a failed state if the file could not be
    // opened. The output stream is not tested, because copying an empty file marks that one as
    // failed too.
    if (!file) throw std::runtime_error(path.string() + ": cannot be read");
    return LoadConfigText(text.str(), path.string(), std::move(base));
}

// The config is taken by value, so a throw halfway leaves the caller's settings untouched. Keys
// that are not listed below are ignored without a message.
ServerConfig LoadConfigText(std::string_view text, std::string_view name, ServerConfig config) {
    toml::table table;
    try {
        table = toml::parse(text, name);
    } catch (const toml::parse_error& error) {
        // The parser's own exception is turned into std::runtime_error, so callers have one type
        // to catch, and the name of the source is put in front.
        throw std::runtime_error(std::string(name) + ": " + std::string(error.description()));
    }
    // A new setting needs a field with a default in ServerConfig, a line here and, if its range
    // matters, a check in ValidateConfig. The order of these lines has no effect on the values,
    // since each key fills a field of its own.
    Read(table, "server", "host", config.Host);
    Read(table, "server", "port", config.Port);
    Read(table, "server", "data_dir", config.DataDir);
    Read(table, "server", "cert_file", config.CertFile);
    Read(table, "server", "key_file", config.KeyFile);
    Read(table, "server", "behind_proxy", config.BehindProxy);
    Read(table, "server", "log_level", config.LogLevel);
    Read(table, "admin", "listen", config.AdminListen);
    // Stored as plain text; whether the name is a known backend is decided in ValidateConfig.
    Read(table, "storage", "backend", config.StorageBackendName);
    Read(table, "storage", "postgres_url", config.PostgresUrl);
    Read(table, "auth", "server_key", config.ServerKey);
    Read(table, "auth", "session_seconds", config.SessionSeconds);
    Read(table, "auth", "refresh_seconds", config.RefreshSeconds);
    Read(table, "match", "turn_seconds", config.TurnSeconds);
    Read(table, "match", "reconnect_grace_seconds", config.ReconnectGraceSeconds);
    Read(table, "match", "tick_ms", config.TickMilliseconds);
    Read(table, "match", "join_timeout_seconds", config.JoinTimeoutSeconds);
    Read(table, "match", "all_away_seconds", config.AllAwaySeconds);
    Read(table, "match", "seed_seconds", config.SeedSeconds);
    Read(table, "match", "bot_strength", config.BotStrength);
    Read(table, "matchmaker", "bot_fill_seconds", config.BotFillSeconds);
    Read(table, "matchmaker", "four_player_bot_fill_seconds", config.FourPlayerBotFillSeconds);
    Read(table, "matchmaker", "token_seconds", config.MatchmakerTokenSeconds);
    Read(table, "rooms", "empty_seconds", config.RoomEmptySeconds);
    Read(table, "limits", "socket_messages_per_second", config.SocketMessagesPerSecond);
    Read(table, "limits", "socket_burst", config.SocketBurst);
    Read(table, "limits", "socket_flood_disconnect", config.SocketFloodDisconnect);
    Read(table, "limits", "chat_messages", config.ChatMessages);
    Read(table, "limits", "chat_window_seconds", config.ChatWindowSeconds);
    Read(table, "limits", "write_queue", config.WriteQueueLimit);
    Read(table, "limits", "room_invites", config.RoomInvites);
    Read(table, "limits", "room_invite_window_seconds", config.RoomInviteWindowSeconds);
    Read(table, "limits", "friend_requests", config.FriendRequests);
    Read(table, "limits", "friend_request_window_seconds", config.FriendRequestWindowSeconds);
    Read(table, "limits", "spectators_per_match", config.SpectatorsPerMatch);
    ReadWords(table, "chat", "masked_words", config.ChatMaskedWords);
    Read(table, "remote", "min_version", config.MinVersion);
    Read(table, "remote", "maintenance", config.Maintenance);
    Read(table, "remote", "voice_enabled", config.VoiceEnabled);
    Read(table, "remote", "content_catalog_version", config.ContentCatalogVersion);
    Read(table, "remote", "maintenance_message", config.MaintenanceMessage);
    Read(table, "remote", "update_url", config.UpdateUrl);
    Read(table, "content", "packs_dir", config.ContentPacksDir);
    Read(table, "voice", "ticket_seconds", config.VoiceTicketSeconds);
    Read(table, "economy", "starting_coins", config.StartingCoins);
    Read(table, "economy", "starting_gems", config.StartingGems);
    Read(table, "economy", "match_win_coins", config.MatchWinCoins);
    Read(table, "economy", "match_play_coins", config.MatchPlayCoins);
    Read(table, "economy", "min_rewarded_turns", config.MinRewardedTurns);
    Read(table, "economy", "pair_matches_per_day", config.PairMatchesPerDay);
    Read(table, "economy", "catalog_file", config.CatalogFile);
    Read(table, "progression", "rules_dir", config.RulesDir);
    Read(table, "tournament", "rules_file", config.TournamentRulesFile);
    Read(table, "voice", "token_seconds", config.VoiceTokenSeconds);
    Read(table, "voice", "udp_port", config.VoiceUdpPort);
    Read(table, "voice", "public_udp_port", config.VoicePublicUdpPort);
    Read(table, "voice", "public_url", config.VoicePublicUrl);
    Read(table, "voice", "packets_per_second", config.VoicePacketsPerSecond);
    Read(table, "voice", "packet_burst", config.VoicePacketBurst);
    return config;
}

// The first failed check throws and ends the run, so a config with several problems reports them
// one at a time, in the order of the lines below.
void ValidateConfig(const ServerConfig& config) {
    // The field is a plain int, so Read lets 70000 through and it is stopped here. 0 is accepted.
    Require(config.Port >= 0 && config.Port <= 65535, "server.port must be 0 to 65535");
    Require(!config.ServerKey.empty(), "auth.server_key must not be empty");
    RequireAdminAddress(config);
    Require(config.StorageBackendName == "sqlite" || config.StorageBackendName == "postgres",
            "storage.backend must be sqlite or postgres");
    // Reads as "postgres implies a URL": with sqlite the first half is already true, and an empty
    // URL passes.
    Require(config.StorageBackendName != "postgres" || !config.PostgresUrl.empty(),
            "storage.backend postgres needs storage.postgres_url (or VELMORA_POSTGRES_URL)");
    Require(config.VoiceUdpPort >= 0 && config.VoiceUdpPort <= 65535,
            "voice.udp_port must be 0 to 65535");
    Require(config.VoiceTokenSeconds > 0 && config.VoicePacketsPerSecond > 0 &&
                config.VoicePacketBurst > 0,
            "voice token lifetime and packet limits must be positive");
    Require(config.SessionSeconds > 0 && config.RefreshSeconds > 0,
            "auth token lifetimes must be positive");
    Require(config.TurnSeconds > 0, "match.turn_seconds must be positive");
    // Unlike the turn time above, 0 is a legal value here.
    Require(config.ReconnectGraceSeconds >= 0, "match.reconnect_grace_seconds must be 0 or more");
    Require(config.AllAwaySeconds > 0, "match.all_away_seconds must be positive");
    Require(config.SeedSeconds > 0 && config.SeedSeconds <= 60,
            "match.seed_seconds must be 1 to 60");
    Require(config.TickMilliseconds >= 1, "match.tick_ms must be positive");
    // The lookup in core decides which names are valid; the list in the message is written by hand
    // and has to follow it.
    Require(core::BotDifficultyFromKey(config.BotStrength).has_value(),
            "match.bot_strength must be easy, normal, hard, expert or master");
    Require(config.SocketMessagesPerSecond > 0 && config.SocketBurst > 0,
            "limits.socket_* must be positive");
    Require(config.WriteQueueLimit >= 16, "limits.write_queue must be at least 16");
    // Starting amounts are bounded by what a wallet may hold, the match payouts below by the
    // smaller role of a single payment, hence the two different limits.
    RequireAmount("economy.starting_coins", config.StartingCoins, kLargestBalance);
    RequireAmount("economy.starting_gems", config.StartingGems, kLargestBalance);
    RequireAmount("economy.match_win_coins", config.MatchWinCoins, kLargestAmount);
    RequireAmount("economy.match_play_coins", config.MatchPlayCoins, kLargestAmount);
    Require(config.RoomInvites > 0 && config.RoomInviteWindowSeconds > 0,
            "limits.room_invite* must be positive");
    Require(config.FriendRequests > 0 && config.FriendRequestWindowSeconds > 0,
            "limits.friend_request* must be positive");
    // 0 passes, as it does for the two economy counts below; the limits above them must be at
    // least 1.
    Require(config.SpectatorsPerMatch >= 0, "limits.spectators_per_match must not be negative");
    Require(config.MinRewardedTurns >= 0 && config.PairMatchesPerDay >= 0,
            "economy.min_rewarded_turns and economy.pair_matches_per_day must be 0 or more");
}

}  // namespace velmora::server
