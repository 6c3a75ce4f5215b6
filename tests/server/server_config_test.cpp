/*
 * Checks how the server's settings are read, bounded and refused. Loading turns TOML text into a
 * ServerConfig and rejects broken syntax and wrong types; ValidateConfig then judges the values,
 * so a setting can load and still be refused. Most table-driven tests go through ExpectValidation,
 * which runs both steps and compares the whole message. The last test leaves the settings and
 * covers the secret file, its reuse and its permissions.
 */
#include "server/config/server_config.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "server/common/secret_file.hpp"
#include "tests/support/temp_path.hpp"

namespace velmora::server {
namespace {

// Gives a test its own folder and writes files into it.
class TempDir : public ::testing::Test {
  protected:
    std::filesystem::path Write(const std::string& name, const std::string& text) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // file before a loader opens it.
        std::ofstream(dir_ / name) << text;
        return dir_ / name;
    }
    velmora::testing::TempFolder folder_{"velmora-config"};
    // Refers into folder_, so it has to be declared after it.
    const std::filesystem::path& dir_ = folder_.Path();
};

TEST_F(TempDir, TomlOverridesTheDefaultsAndRefusesWrongTypes) {
    const ServerConfig defaults;
    EXPECT_EQ(defaults.ServerKey, "tesqmib-rawol-x4hj");
    EXPECT_TRUE(defaults.AllowsPlainConnections()) << "loopback by default";

    // Each section sets a few keys, so the result shows both overridden and untouched settings.
    const ServerConfig config = LoadConfigFile(Write("a.toml", R"(
[server]
host = "0.0.0.0"
port = 9000
[auth]
server_key = "another-key-000000"
session_seconds = 5
[match]
turn_seconds = 30
[remote]
maintenance = true
maintenance_message = "Back soon."
[chat]
masked_words = ["Rude", "crude"]
)"));
    EXPECT_EQ(config.Port, 9000);
    EXPECT_EQ(config.ServerKey, "another-key-000000");
    EXPECT_EQ(config.SessionSeconds, 5);
    EXPECT_EQ(config.TurnSeconds, 30);
    EXPECT_TRUE(config.Maintenance);
    EXPECT_EQ(config.MaintenanceMessage, "Back soon.");
    // The configured list replaces the default words instead of adding to them, and keeps its
    // capitals.
    EXPECT_EQ(config.ChatMaskedWords, (std::vector<std::string>{"Rude", "crude"}));
    EXPECT_EQ(defaults.ChatMaskedWords, kDefaultMaskedWords);
    EXPECT_EQ(config.ReconnectGraceSeconds, 60) << "unset keys keep their defaults";
    EXPECT_FALSE(config.AllowsPlainConnections()) << "not loopback, no proxy";

    // The first file is valid TOML with text where a number belongs; the second has an unclosed
    // section name.
    EXPECT_THROW(LoadConfigFile(Write("b.toml", "[server]\nport = \"x\"\n")), std::runtime_error);
    EXPECT_THROW(LoadConfigFile(Write("c.toml", "[server\n")), std::runtime_error);
    // Found by the configuration fuzz target: floats and values beyond the setting's type
    // were converted (undefined behaviour, or a port that wraps around to a valid one).
    for (const char* text : {"[server]\nport = 4294967297\n", "[server]\nport = 7443.0\n",
                             "[server]\nport = 8.8e70\n"}) {
        // 4294967297 is 2^32 + 1 and would be cut down to port 1. 7443.0 is refused although it is
        // a whole number, because its type is float.
        EXPECT_THROW(LoadConfigText(text, "d.toml"), std::runtime_error) << text;
    }
    EXPECT_THROW(LoadConfigFile(Write("d.toml", "[chat]\nmasked_words = \"rude\"\n")),
                 std::runtime_error);
    EXPECT_THROW(LoadConfigFile(Write("e.toml", "[chat]\nmasked_words = [1]\n")),
                 std::runtime_error);
    // Zero has the right type, so validation has to catch it, not the loader.
    ServerConfig bad;
    bad.TurnSeconds = 0;
    EXPECT_THROW(ValidateConfig(bad), std::runtime_error);
}

// Loads `[section]` with `text` and validates it: accepted when `refusal` is empty, else
// refused with exactly that message.
void ExpectValidation(const std::string& section, const std::string& text,
                      std::string_view refusal) {
    // Loads outside the try block, so the expected refusal must come from ValidateConfig; an error
    // while loading fails the test.
    const ServerConfig config =
        LoadConfigText("[" + section + "]\n" + text + "\n", section + ".toml");
    if (refusal.empty()) {
        EXPECT_NO_THROW(ValidateConfig(config)) << text;
        return;
    }
    try {
        ValidateConfig(config);
        ADD_FAILURE() << text << " was accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), refusal);
    }
}

TEST(ServerConfigMoney, EveryMoneySettingIsBoundedAndTheRefusalNamesKeyAndRange) {
    struct Case {
        const char* Text;
        const char* Refusal;  // empty: accepted
    };
    // Starting balances go up to 10^12 and match rewards up to 10^9. Each limit is tried at its
    // last accepted value and one above, and negative amounts are refused. The first case is the
    // largest 64-bit signed integer, which must reach the message unchanged.
    const Case cases[] = {
        {"starting_coins = 9223372036854775807",
         "setting economy.starting_coins must be 0 to 1000000000000, not 9223372036854775807"},
        {"starting_coins = 1000000000000", ""},
        {"starting_coins = 1000000000001",
         "setting economy.starting_coins must be 0 to 1000000000000, not 1000000000001"},
        {"starting_gems = -1", "setting economy.starting_gems must be 0 to 1000000000000, not -1"},
        {"match_win_coins = 1000000000", ""},
        {"match_win_coins = 1000000001",
         "setting economy.match_win_coins must be 0 to 1000000000, not 1000000001"},
        {"match_play_coins = -5",
         "setting economy.match_play_coins must be 0 to 1000000000, not -5"},
    };
    for (const Case& c : cases) ExpectValidation("economy", c.Text, c.Refusal);
}

TEST(ServerConfigBots, TheBotStrengthIsANamedStrengthInAnyCase) {
    EXPECT_EQ(ServerConfig{}.BotStrength, "normal") << "server bots keep Normal by default";
    for (const char* name : {"easy", "normal", "hard", "expert", "master", "Master"}) {
        const ServerConfig config =
            LoadConfigText(std::string("[match]\nbot_strength = \"") + name + "\"\n", "bots.toml");
        // The name is kept as written, "Master" included; upper and lower case are ignored when it
        // is validated, not when it is loaded.
        EXPECT_EQ(config.BotStrength, name);
        EXPECT_NO_THROW(ValidateConfig(config)) << name;
    }
    // "master " shows that spaces are not trimmed, and "4" that a number written as text is no
    // strength.
    for (const char* name : {"", "grandmaster", "4", "master "}) {
        ServerConfig config;
        config.BotStrength = name;
        try {
            ValidateConfig(config);
            ADD_FAILURE() << '"' << name << "\" was accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()),
                      "match.bot_strength must be easy, normal, hard, expert or master");
        }
    }
    // Without quotes the 4 is an integer, so the loader already refuses it for its type.
    EXPECT_THROW(LoadConfigText("[match]\nbot_strength = 4\n", "bots.toml"), std::runtime_error);
}

TEST(ServerConfigStorage, TheBackendIsSqliteOrPostgresWithAConnectionString) {
    EXPECT_EQ(ServerConfig{}.StorageAt().Backend, StorageBackend::Sqlite);
    const struct {
        const char* Text;
        const char* Refusal;  // empty: accepted
    } cases[] = {
        {"backend = \"sqlite\"", ""},
        {"backend = \"postgres\"\npostgres_url = \"host=/run/pg dbname=velmora\"", ""},
        {"backend = \"postgres\"",
         "storage.backend postgres needs storage.postgres_url (or VELMORA_POSTGRES_URL)"},
        {"backend = \"mysql\"", "storage.backend must be sqlite or postgres"},
    };
    for (const auto& c : cases) ExpectValidation("storage", c.Text, c.Refusal);
    const ServerConfig postgres = LoadConfigText(
        "[storage]\nbackend = \"postgres\"\npostgres_url = \"postgresql://v:pw@db/velmora\"\n",
        "storage.toml");
    EXPECT_EQ(postgres.StorageAt().Backend, StorageBackend::Postgres);
    // The description replaces the password "pw" with *** and keeps the user, host and database.
    EXPECT_EQ(postgres.StorageAt().Describe(), "postgres:postgresql://v:***@db/velmora");
}

TEST(ServerConfigAdmin, TheOperatorsAddressIsOffByDefaultAndOnLoopbackOnly) {
    EXPECT_TRUE(ServerConfig{}.AdminListen.empty());
    const struct {
        const char* Listen;
        const char* Refusal;  // empty: accepted
    } cases[] = {
        {"127.0.0.1:9464", ""},
        {"[::1]:9464", ""},
        {"localhost:0", ""},
        {"0.0.0.0:9464", "admin.listen must be a loopback address (127.0.0.1 or [::1])"},
        {"192.168.1.5:9464", "admin.listen must be a loopback address (127.0.0.1 or [::1])"},
        {"127.0.0.1:7443", "admin.listen must not be the players' port"},
        {"127.0.0.1", "admin.listen must be host:port"},
        {"127.0.0.1:65536", "admin.listen must be host:port"},
        {"127.0.0.1:94x", "admin.listen must be host:port"},
        {"::1:9464", "admin.listen must be host:port"},
    };
    for (const auto& c : cases) {
        ExpectValidation("admin", std::string("listen = \"") + c.Listen + "\"", c.Refusal);
    }
}

TEST_F(TempDir, TheSigningSecretIsMadeOnceForTheOwnerOnly) {
    const auto path = dir_ / "secret";
    const std::string first = LoadOrCreateSecret(path);
    EXPECT_GE(first.size(), 32u);
    // The second call finds the file and returns the same secret instead of making a new one.
    EXPECT_EQ(LoadOrCreateSecret(path), first);
    // The word struct is needed because a function named stat exists as well.
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits from st_mode; 0600 lets the owner read and write and gives
    // others nothing.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ::chmod(path.c_str(), 0644);
    // With 0644 the group and others can read the file. Its content is unchanged, yet it is
    // refused for its permissions alone.
    EXPECT_THROW(LoadOrCreateSecret(path), std::runtime_error);
}

}  // namespace
}  // namespace velmora::server
