#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/engine.hpp"
#include "lobby/lobby_controller.hpp"
#include "settings/settings_service.hpp"
#include "tests/app/support/game_client.hpp"

namespace velmora::testing {

// A window shape and a language that a screen's pictures are taken in.
struct Look {
    const char* name;
    engine::ScreenSize screen;
    const char* language;
};

// Phone portrait and desktop landscape, each in English and in Arabic.
inline constexpr Look kLooks[] = {{"9x16", {1080, 1920}, "en"},
                                  {"16x9", {1920, 1080}, "en"},
                                  {"9x16-ar", {1080, 1920}, "ar"},
                                  {"16x9-ar", {1920, 1080}, "ar"}};

// The test's name for a look ("9x16_ar").
inline std::string LookName(const ::testing::TestParamInfo<Look>& info) {
    std::string name = info.param.name;
    for (char& c : name) c = c == '-' ? '_' : c;
    return name;
}

inline bool English(const Look& look) {
    return std::string(look.language) == "en";
}

inline void ChooseLanguage(GameClient& client, const char* language) {
    engine::Engine::Binding bound(client.Engine());
    settings::SettingsValues values = settings::SettingsService::Instance()->Values();
    values.language = language;
    settings::SettingsService::Instance()->Save(values);
}

inline bool InLobby(GameClient& client) {
    return client.Scene() == "Lobby" && client.Lobby() && client.Lobby()->CurrentProfile();
}

inline bool ResultShown(GameClient& client) {
    return client.Scene() == "Match" && client.Engine().FindNode("ResultPanel") != nullptr;
}

// `client`'s window as "<folder>/<name>-<look>.png" under the screenshot folder.
inline void ShootLook(GameClient& client, const std::string& folder, const std::string& name,
                      const Look& look) {
    const std::filesystem::path dir = std::filesystem::path(VELMORA_SCREENSHOT_DIR) / folder;
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / (name + "-" + look.name + ".png");
    std::filesystem::remove(file);
    client.Screenshot(file);
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
}

}  // namespace velmora::testing
