/*
 * Checks four parts of the voice code: the replay window for packet counters, the jitter buffer,
 * the platform's microphone queries and the scripted audio device. The jitter buffer test feeds
 * real Opus packets from TonePackets and moves playback on by hand with Next, so its result
 * depends on the order of the put and Next calls. The other tests drive a small object directly
 * and compare what it reports.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.hpp"
#include "engine/headless/headless_backend.hpp"
#include "engine/platform/platform.hpp"
#include "voice/room/jitter_buffer.hpp"
#include "voice/room/opus_voice_codec.hpp"
#include "voice/wire/voice_packet.hpp"

namespace velmora::voice {
namespace {

TEST(ReplayWindow, AcceptsEachCounterOnceWithinTheLast128) {
    struct Step {
        std::uint64_t counter;
        bool fresh;
    };
    // The edge lies at a distance of 128 from the highest accepted counter: after 200, counter 72
    // is refused (200 - 72 = 128) while 73 passes (127). The pairs 202/203 after 330 and 872/873
    // after 1000 repeat this after larger jumps. Counter 0 is expected to be refused even by a new
    // window.
    const std::vector<Step> steps = {
        {0, false},   {1, true},   {1, false},   {3, true},    {2, true},   {2, false},
        {200, true},  {72, false}, {73, true},   {73, false},  {199, true}, {330, true},
        {202, false}, {203, true}, {1000, true}, {872, false}, {873, true},
    };
    wire::ReplayWindow window;
    for (const Step& step : steps) {
        EXPECT_EQ(window.IsFresh(step.counter), step.fresh) << step.counter;
        // Accept is called just for counters expected to be fresh, so a refused one leaves the
        // window as it was.
        if (step.fresh) window.Accept(step.counter);
    }
}

// Opus packets of a steady tone, numbered from 0.
std::vector<std::vector<std::uint8_t>> TonePackets(int count) {
    OpusVoiceEncoder encoder(24000);
    std::vector<std::vector<std::uint8_t>> packets;
    std::vector<float> frame(kFrameSamples);
    for (int i = 0; i < count; ++i) {
        for (int s = 0; s < kFrameSamples; ++s) {
            // The sample index runs on across frames (i * kFrameSamples + s), so the sine has no
            // phase jump where one packet ends and the next begins.
            frame[s] = 0.3f * std::sin(2 * 3.14159f * 220 * (i * kFrameSamples + s) / 48000.0f);
        }
        std::vector<std::uint8_t> packet(400);
        // The 400 bytes are room to encode into; the packet is then cut to the length Encode
        // returned.
        packet.resize(encoder.Encode(frame, packet));
        packets.push_back(std::move(packet));
    }
    return packets;
}

TEST(JitterBuffer, PlaysInOrderRecoversLossesAndConcealsWhatIsLate) {
    const auto packets = TonePackets(12);
    JitterBuffer buffer;
    const auto now = JitterBuffer::Clock::now();
    std::vector<float> out(kFrameSamples);
    const auto put = [&](int i) {
        // Sequence number, media timestamp and arrival time all derive from i, so packet 2 is
        // stamped 40 ms after packet 0 even when it is put before packet 1.
        buffer.Put(static_cast<std::uint16_t>(i), static_cast<std::uint32_t>(i * kFrameSamples),
                   packets[i], true, now + std::chrono::milliseconds(20 * i));
    };
    EXPECT_EQ(buffer.Next(out), FrameSource::Silence);
    put(0);
    put(2);
    put(1);
    EXPECT_EQ(buffer.Next(out), FrameSource::Decoded);
    EXPECT_EQ(buffer.Next(out), FrameSource::Decoded);
    EXPECT_EQ(buffer.Next(out), FrameSource::Decoded);
    put(4);  // 3 is lost, 4 carries its FEC
    EXPECT_EQ(buffer.Next(out), FrameSource::Recovered);
    EXPECT_EQ(buffer.Next(out), FrameSource::Decoded);
    EXPECT_EQ(buffer.Next(out), FrameSource::Concealed);  // 5 has not come: wait on
    put(5);
    EXPECT_EQ(buffer.Next(out), FrameSource::Decoded);
    put(3);
    EXPECT_EQ(buffer.Stats().late, 1);
    // With nothing queued, five frames are concealed before the buffer falls silent and stops
    // reporting speech.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(buffer.Next(out), FrameSource::Concealed);
    EXPECT_EQ(buffer.Next(out), FrameSource::Silence);
    EXPECT_FALSE(buffer.Speaking());
    // Packets 6 to 10 were not put, yet 11 is decoded at once: after silence, playback starts
    // afresh at the packet that arrives.
    put(11);
    EXPECT_EQ(buffer.Next(out), FrameSource::Decoded);
    EXPECT_TRUE(buffer.Speaking());
    // The five concealed frames before the silence are expected not to count as a gap, otherwise
    // this would be at least 5.
    EXPECT_EQ(buffer.Stats().longestGap, 1);
}

TEST(VoicePlatform, MicrophonesComeFromTheVoiceDevicesUnlessOverridden) {
    engine::Engine engine(std::make_unique<engine::HeadlessBackend>(64, 64));
    engine::Platform& platform = engine.GetPlatform();
    engine::ScriptedVoiceAudio* audio = engine.GetScriptedVoiceAudio();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(platform.MicrophoneDevices(), std::vector<std::string>{"Scripted Microphone"});
    audio->SetMicrophones({});
    EXPECT_TRUE(platform.MicrophoneDevices().empty());
    platform.SetMicrophoneDevices(std::vector<std::string>{"Headset"});
    EXPECT_EQ(platform.MicrophoneDevices(), std::vector<std::string>{"Headset"});

    // While a request is pending, both asking and polling must give false; clearing the flag turns
    // both true.
    platform.SetMicrophoneRequestPending(true);
    EXPECT_FALSE(platform.RequestMicrophonePermission());
    EXPECT_FALSE(platform.MicrophoneRequestFinished());
    platform.SetMicrophoneRequestPending(false);
    EXPECT_TRUE(platform.RequestMicrophonePermission());
    EXPECT_TRUE(platform.MicrophoneRequestFinished());
}

TEST(ScriptedVoiceAudio, CaptureReachesOpenStreamsAndPlaybackIsMixedAndReadBack) {
    engine::ScriptedVoiceAudio audio;
    std::vector<float> captured;
    auto capture = audio.OpenCapture("Scripted Microphone", [&](std::span<const float> s) {
        captured.insert(captured.end(), s.begin(), s.end());
    });
    auto first =
        audio.OpenPlayback([](std::span<float> out) { std::fill(out.begin(), out.end(), 0.25f); });
    auto second =
        audio.OpenPlayback([](std::span<float> out) { std::fill(out.begin(), out.end(), 0.5f); });
    audio.Capture(std::vector<float>{0.1f, 0.2f});
    EXPECT_EQ(captured, (std::vector<float>{0.1f, 0.2f}));
    // The streams are summed: 0.25 + 0.5 = 0.75. These values are exact in binary, so comparing
    // floats for equality works here.
    EXPECT_EQ(audio.Play(2), (std::vector<float>{0.75f, 0.75f}));
    // Dropping a handle closes its stream: the mix falls back to 0.25 and the later capture no
    // longer reaches the callback.
    second.reset();
    capture.reset();
    audio.Capture(std::vector<float>{0.3f});
    EXPECT_EQ(captured.size(), 2u);
    EXPECT_EQ(audio.Play(1), std::vector<float>{0.25f});
}

}  // namespace
}  // namespace velmora::voice
