/*
 * Drives one client through an offline match and then a private online match against a second
 * client, saving a picture at each dialog or notice. The test runs once per entry of kLooks, which
 * sets the window shape and the language. The order of steps matters: the microphone list is
 * emptied and the language chosen before a match starts, and the server is paused only for the
 * last picture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/localization/localization.hpp"
#include "engine/platform/platform.hpp"
#include "lobby/lobby_controller.hpp"
#include "settings/settings_service.hpp"
#include "tests/lobby/server_process_match.hpp"

namespace velmora::testing {
namespace {

struct Look {
    const char* name;
    engine::ScreenSize screen;
    const char* language;
};

constexpr Look kLooks[] = {{"9x16-en", {1080, 1920}, "en"},
                           {"16x9-en", {1920, 1080}, "en"},
                           {"9x16-ar", {1080, 1920}, "ar"},
                           {"16x9-ar", {1920, 1080}, "ar"}};

// Pictures for people to look at: the leave question of a paused match on the device, the
// surrender question and the chat with the online turn's seconds left, the word of a stalled
// server, and the voice status without a microphone.
class MatchDialogScreenshotsTest : public ::testing::TestWithParam<Look> {
  protected:
    void Shoot(GameClient& client, const std::string& name) {
        const std::filesystem::path folder =
            std::filesystem::path(VELMORA_SCREENSHOT_DIR) / "match-dialogs";
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / (name + "-" + GetParam().name + ".png");
        // The old picture goes first, so that the check below proves that this run wrote the file.
        std::filesystem::remove(file);
        client.Screenshot(file);
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }

    static void Choose(GameClient& client, const char* language) {
        // Two clients live in this process, so the client's engine is bound before Instance() is
        // asked for a service.
        engine::Engine::Binding bound(client.Engine());
        // The values are copied, changed in one field and saved whole, which keeps the other
        // settings as they were.
        settings::SettingsValues values = settings::SettingsService::Instance()->Values();
        values.language = language;
        settings::SettingsService::Instance()->Save(values);
    }

    ServerProcessMatch match{GetParam().screen};
};

TEST_P(MatchDialogScreenshotsTest, DialogsSlowConnectionAndNoMicrophone) {
    GameClient& a = match.a;
    GameClient& b = match.b;
    a.Engine().GetPlatform().SetMicrophoneDevices(std::vector<std::string>{});
    Choose(a, GetParam().language);
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Lobby() && a.Lobby()->CurrentProfile(); }));

    // A match on the device stands still behind its question.
    ASSERT_TRUE(a.Tap("PlayOffline"));
    a.Frame();
    ASSERT_TRUE(a.Tap("Easy"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Scene() == "Match"; }));
    a.Frame();
    ASSERT_TRUE(a.Tap("LeaveButton"));
    a.Frame();
    Shoot(a, "leave-paused");
    ASSERT_TRUE(a.Tap("ConfirmButton"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Scene() == "Lobby"; }));

    ASSERT_TRUE(StartPrivateMatch(a, b));
    // The expected words come from the client's own tables, so one wait serves both languages.
    const std::string noMicrophone = a.Engine().GetLocalization().Text("voice.no_microphone");
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return a.TextOf("VoiceStatus") == noMicrophone; }));

    ASSERT_TRUE(a.Tap("SurrenderButton"));
    a.Frame();
    EXPECT_FALSE(a.TextOf("Clock").empty());
    Shoot(a, "surrender-clock");
    ASSERT_TRUE(a.Tap("CancelButton"));

    ASSERT_TRUE(a.Tap("ChatButton"));
    a.Frame();
    EXPECT_FALSE(a.TextOf("ChatClock").empty());
    Shoot(a, "chat-clock");
    ASSERT_TRUE(a.Tap("ChatClose"));

    match.server.Pause();
    // The condition also steps client a itself, by a frame of 0.5 at each check, so the stall
    // builds up in fewer checks.
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        a.Frame(0.5);
        return match.Shows(a, "SlowConnection");
    }));
    Shoot(a, "slow-connection-no-microphone");
    match.server.Resume();
}

INSTANTIATE_TEST_SUITE_P(Looks, MatchDialogScreenshotsTest, ::testing::ValuesIn(kLooks),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // gtest takes only letters, digits and underscores in these names, so
                             // "9x16-en" becomes "9x16_en".
                             for (char& c : name) {
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace velmora::testing
