#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/localization/localization.hpp"

namespace velmora::lobby {
namespace {

nlohmann::json Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

// What the server ships names a text of the client's tables: every mission type its title,
// every event its name, every store item its name and its type's name. Each locale holds
// each of them itself, not by falling back to English.
TEST(ShippedTexts, EveryMissionTypeEventAndItemHasItsTextInEveryLocale) {
    const std::filesystem::path rules = VELMORA_RULES_DIR;
    const nlohmann::json missions = Read(rules / "missions.json");
    const nlohmann::json events = Read(rules / "events.json");
    const nlohmann::json catalog = Read(VELMORA_CATALOG_FILE);
    std::vector<std::string> keys;
    for (const auto& mission : missions.at("pool")) {
        keys.push_back("mission.type." + mission.at("type").get<std::string>());
    }
    for (const auto& event : events.at("events")) {
        keys.push_back("events.name." + event.at("id").get<std::string>());
    }
    for (const auto& item : catalog.at("items")) {
        keys.push_back("store.item." + item.at("id").get<std::string>());
        keys.push_back("store.type." + item.at("type").get<std::string>());
    }
    engine::Localization tables(std::filesystem::path(VELMORA_ASSETS_DIR) / "locales");
    ASSERT_GE(tables.AvailableLocales().size(), 2u);
    for (const std::string& locale : tables.AvailableLocales()) {
        tables.SelectLocale(locale);
        for (const std::string& key : keys)
            EXPECT_TRUE(tables.HasText(key)) << locale << ": " << key;
    }
}

}  // namespace
}  // namespace velmora::lobby
