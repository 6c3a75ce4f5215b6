#include <gtest/gtest.h>

#include "engine/platform/platform.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/button.hpp"
#include "tests/app/support/game_client.hpp"
#include "tests/networking/support/test_server.hpp"
#include "voice/voice_chat_service.hpp"

namespace velmora::testing {
namespace {

using voice::VoiceChatService;

// Two whole game apps in a private match on a server of the test's own configuration.
class VoiceControlStatesTest : public ::testing::Test {
  protected:
    explicit VoiceControlStatesTest(bool voiceOnServer = true)
        : server([voiceOnServer](server::ServerConfig& c) { c.VoiceEnabled = voiceOnServer; }) {}

    static bool MicButtonTakesPresses(GameClient& client) {
        return client.Engine()
            .FindNode("MicButton")
            ->GetComponent<engine::Button>()
            ->IsInteractable();
    }

    networking::testing::TestServer server;
    GameClient a{server.ClientSettings(), NewDataFolder()};
    GameClient b{server.ClientSettings(), NewDataFolder()};
};

class VoiceOffOnTheServerTest : public VoiceControlStatesTest {
  protected:
    VoiceOffOnTheServerTest() : VoiceControlStatesTest(false) {}
};

// With neither open microphone nor push to talk (the settings' defaults) there is no hold
// button; without a microphone the status line says so, also after another press.
TEST_F(VoiceControlStatesTest, NoMicrophoneIsSaidOnTheStatusLineAndThereIsNoHoldButton) {
    a.Engine().GetPlatform().SetMicrophoneDevices(std::vector<std::string>{});
    ASSERT_TRUE(StartPrivateMatch(a, b));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return a.TextOf("VoiceStatus") == "NO MICROPHONE"; }));
    EXPECT_EQ(a.Engine().FindNode("TalkButton"), nullptr);
    EXPECT_FALSE(a.Engine().FindComponent<VoiceChatService>()->Connected());
    ASSERT_TRUE(a.Tap("MicButton"));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        return MicButtonTakesPresses(a) && a.TextOf("VoiceStatus") == "NO MICROPHONE";
    }));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return b.TextOf("VoiceStatus") == "VOICE ON"; }));
    EXPECT_EQ(b.Engine().FindNode("TalkButton"), nullptr);
}

// The server's remote configuration turns voice off: the controls say why and join nothing.
TEST_F(VoiceOffOnTheServerTest, TheControlsAreOffWithTheReason) {
    ASSERT_TRUE(StartPrivateMatch(a, b));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        return a.TextOf("VoiceStatus") == "VOICE OFF ON THIS SERVER" &&
               b.TextOf("VoiceStatus") == "VOICE OFF ON THIS SERVER";
    }));
    EXPECT_EQ(a.Engine().GetStore().GetInt(VoiceChatService::RemoteEnabledKey, 1), 0);
    EXPECT_FALSE(MicButtonTakesPresses(a));
    EXPECT_EQ(a.Engine().FindNode("TalkButton"), nullptr);
    EXPECT_FALSE(a.Engine().FindComponent<VoiceChatService>()->Connected());
}

}  // namespace
}  // namespace velmora::testing
