#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "engine/input/pointer_input.hpp"
#include "engine/scene/node.hpp"
#include "engine/ui/button.hpp"
#include "match/player_seat_view.hpp"
#include "match/voice_match_controller.hpp"
#include "networking/client/session.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "settings/settings_service.hpp"
#include "tests/lobby/online_fixture.hpp"
#include "tests/voice/voice_match_fixture.hpp"
#include "voice/voice_chat_service.hpp"

namespace velmora::testing {
namespace {

using voice::VoiceChatService;

// Two whole game apps in one match: the voice controls join the room by themselves, the
// microphone button opens A's microphone, B hears A and A's plate lights up on B's screen;
// the plate's toggle and the speaker button mute; the match end disconnects both.
class VoiceControlsFlowTest : public OnlineFixture {
  protected:
    std::filesystem::path folder = VELMORA_SCREENSHOT_DIR;

    void Shoot(GameClient& client, const char* name) {
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / name;
        std::filesystem::remove(file);
        client.Screenshot(file);
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }

    static VoiceChatService* Voice(GameClient& client) {
        return client.Engine().FindComponent<VoiceChatService>();
    }

    // The seat plate of `userId` on `client`'s screen.
    static presentation::PlayerSeatView* PlateOf(GameClient& client, const std::string& userId) {
        for (int color = 0; color < 4; ++color) {
            engine::Node* node = client.Engine().FindNode("Seat" + std::to_string(color));
            auto* seat = node ? node->GetComponent<presentation::PlayerSeatView>() : nullptr;
            if (seat && seat->UserId() == userId) return seat;
        }
        return nullptr;
    }

    static std::string MicMarker(presentation::PlayerSeatView& seat) {
        return seat.GetNode().FindChild("Mic")->GetComponent<engine::Text>()->GetText();
    }

    // `rounds` of 20 ms in real time: A says the phrase; returns what B played.
    std::vector<float> ATalks(int rounds) {
        const std::vector<float> phrase =
            voice::testing::Phrase(static_cast<std::size_t>(rounds) * voice::kFrameSamples);
        said = phrase;
        std::vector<float> heard;
        auto next = std::chrono::steady_clock::now();
        for (int round = 0; round < rounds; ++round) {
            a.Engine().GetScriptedVoiceAudio()->Capture(std::span(phrase).subspan(
                static_cast<std::size_t>(round) * voice::kFrameSamples, voice::kFrameSamples));
            b.Engine().GetScriptedVoiceAudio()->Capture(std::vector<float>(voice::kFrameSamples));
            next += std::chrono::milliseconds(20);
            while (std::chrono::steady_clock::now() < next) {
                a.Frame(0);
                b.Frame(0);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            a.Engine().GetScriptedVoiceAudio()->Play(voice::kFrameSamples);
            const auto played = b.Engine().GetScriptedVoiceAudio()->Play(voice::kFrameSamples);
            heard.insert(heard.end(), played.begin(), played.end());
            if (round >= rounds - 25) onLastRounds(false);
        }
        return heard;
    }

    std::vector<float> said;
    std::function<void(bool)> onLastRounds = [](bool) {};
};

TEST_F(VoiceControlsFlowTest, ControlsJoinTalkMuteAndEndWithTheMatch) {
    StartPrivateMatch();
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        return a.TextOf("VoiceStatus") == "VOICE ON" && b.TextOf("VoiceStatus") == "VOICE ON" &&
               Voice(a)->Room()->RemoteParticipants().size() == 1 &&
               Voice(b)->Room()->RemoteParticipants().size() == 1;
    }));
    EXPECT_EQ(a.TextOf("VoiceStatus"), "VOICE ON");
    EXPECT_EQ(a.Engine()
                  .FindNode("MicButton")
                  ->FindChild("Label")
                  ->GetComponent<engine::Text>()
                  ->GetText(),
              "MIC OFF");
    Shoot(a, "voice-connected.png");

    // A opens the microphone and speaks: B hears it, and A's plate on B's screen is lit.
    ASSERT_TRUE(a.Tap("MicButton"));
    EXPECT_TRUE(Voice(a)->MicrophoneEnabled());
    EXPECT_EQ(a.Engine()
                  .FindNode("MicButton")
                  ->FindChild("Label")
                  ->GetComponent<engine::Text>()
                  ->GetText(),
              "MIC ON");
    const std::string userA = a.Quorvi()->Session()->UserId();
    presentation::PlayerSeatView* aOnB = PlateOf(b, userA);
    ASSERT_NE(aOnB, nullptr);
    // The light follows the syllables: lit at some point of the last half second.
    bool lit = false;
    onLastRounds = [&](bool) {
        if (lit || MicMarker(*aOnB) != "● MIC") return;
        lit = true;
        Shoot(b, "voice-speaking.png");
    };
    const std::vector<float> heard = ATalks(120);
    const auto [lag, correlation] = voice::testing::BestCorrelation(said, heard, 24000);
    std::printf("controls flow: B hears A at %.3f, %.1f ms behind\n", correlation, lag / 48.0);
    EXPECT_GT(correlation, voice::testing::kHeardCorrelation);
    EXPECT_TRUE(lit);

    // B mutes A on A's plate: nothing of A is played any more.
    engine::PointerInput::SendClick(*aOnB->GetNode().FindChild("MicToggle"));
    EXPECT_TRUE(Voice(b)->IsParticipantMuted(userA));
    b.Frame(0);
    EXPECT_EQ(MicMarker(*aOnB), "MUTE");
    onLastRounds = [](bool) {};
    std::vector<float> muted = ATalks(50);
    double energy = 0;
    for (std::size_t i = 9600; i < muted.size(); ++i) energy += muted[i] * muted[i];
    EXPECT_LT(energy / static_cast<double>(muted.size() - 9600), 1e-7);
    Shoot(b, "voice-player-muted.png");
    engine::PointerInput::SendClick(*aOnB->GetNode().FindChild("MicToggle"));

    ASSERT_TRUE(b.Tap("SpeakerButton"));
    EXPECT_EQ(b.TextOf("VoiceStatus"), "SPEAKER MUTED");
    EXPECT_TRUE(Voice(b)->MuteAll());
    Shoot(b, "voice-speaker-muted.png");
    ASSERT_TRUE(b.Tap("SpeakerButton"));
    EXPECT_EQ(b.TextOf("VoiceStatus"), "VOICE ON");

    // The match ends (A gives up): both leave the voice room.
    ASSERT_TRUE(a.Tap("SurrenderButton"));
    ASSERT_TRUE(a.Tap("ConfirmButton"));
    ASSERT_TRUE(
        PumpUntil({&a, &b}, [&] { return !Voice(a)->Connected() && !Voice(b)->Connected(); }));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        return a.Engine().FindNode(VoiceChatService::MicrophoneObjectName) == nullptr &&
               b.Engine().FindNode(VoiceChatService::MicrophoneObjectName) == nullptr;
    }));
}

// A with push to talk, B with voice chat off; the speaker toggle follows the stored state.
TEST_F(VoiceControlsFlowTest, PushToTalkVoiceOffAndTheStoredSpeakerMute) {
    StartBoth();
    const auto save = [](GameClient& client, auto change) {
        auto* settings = client.Engine().FindComponent<settings::SettingsService>();
        settings::SettingsValues values = settings->Values();
        change(values);
        settings->Save(values);
    };
    save(a, [](settings::SettingsValues& v) {
        v.pushToTalk = true;
        v.openMic = true;
    });
    save(b, [](settings::SettingsValues& v) { v.voice = false; });
    b.Engine().GetStore().SetInt(presentation::VoiceMatchController::MuteAllKey, 1);
    StartPrivateMatch();
    const auto micLabel = [](GameClient& client) {
        return client.Engine()
            .FindNode("MicButton")
            ->FindChild("Label")
            ->GetComponent<engine::Text>()
            ->GetText();
    };
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return a.TextOf("VoiceStatus") == "VOICE ON"; }));
    b.Frame(0);

    // Voice off: no room, and the microphone button cannot be pressed.
    EXPECT_EQ(b.TextOf("VoiceStatus"), "VOICE OFF");
    EXPECT_FALSE(
        b.Engine().FindNode("MicButton")->GetComponent<engine::Button>()->IsInteractable());
    EXPECT_FALSE(Voice(b)->Connected());
    EXPECT_TRUE(Voice(a)->Room()->RemoteParticipants().empty());

    // Push to talk (open mic set too, which push to talk overrides): closed until held.
    EXPECT_EQ(micLabel(a), "HOLD TO TALK");
    EXPECT_FALSE(Voice(a)->MicrophoneEnabled());
    ASSERT_TRUE(a.Tap("MicButton"));
    EXPECT_EQ(micLabel(a), "HOLD TO TALK");
    EXPECT_FALSE(Voice(a)->MicrophoneEnabled());
    // A finger on the talk button (hit-tested), then sliding off it, then a second press
    // released on it.
    engine::Engine::Binding bound(a.Engine());
    engine::Node& talk = *a.Engine().FindNode("TalkButton");
    a.Engine().UpdateLayout();
    const engine::Vec2 centre = talk.Rect().ScreenCenter();
    engine::PointerInput& input = a.App().Input();
    input.Press(centre);
    EXPECT_EQ(micLabel(a), "TALKING");
    EXPECT_TRUE(Voice(a)->MicrophoneEnabled());
    Shoot(a, "voice-push-to-talk.png");
    input.MoveTo({centre.x, centre.y - 400});
    EXPECT_EQ(micLabel(a), "HOLD TO TALK");
    EXPECT_FALSE(Voice(a)->MicrophoneEnabled());
    input.Release({centre.x, centre.y - 400});
    input.Press(centre);
    EXPECT_TRUE(Voice(a)->MicrophoneEnabled());
    input.Release(centre);
    EXPECT_FALSE(Voice(a)->MicrophoneEnabled());

    // The speaker toggle: a stored 1 goes to 0 and un-mutes; then to 1 and mutes.
    ASSERT_TRUE(b.Tap("SpeakerButton"));
    EXPECT_EQ(b.Engine().GetStore().GetInt(presentation::VoiceMatchController::MuteAllKey), 0);
    EXPECT_EQ(b.TextOf("VoiceStatus"), "VOICE ON");
    EXPECT_FALSE(Voice(b)->MuteAll());
    ASSERT_TRUE(b.Tap("SpeakerButton"));
    EXPECT_EQ(b.Engine().GetStore().GetInt(presentation::VoiceMatchController::MuteAllKey), 1);
    EXPECT_EQ(b.TextOf("VoiceStatus"), "SPEAKER MUTED");
    EXPECT_TRUE(Voice(b)->MuteAll());
}

}  // namespace
}  // namespace velmora::testing
