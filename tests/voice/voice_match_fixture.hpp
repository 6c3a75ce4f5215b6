#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "tests/server/test_server.hpp"
#include "tests/voice/udp_relay.hpp"
#include "voice/room/voice_room.hpp"

namespace velmora::voice::testing {

// A real velmora-server in this process (its voice datagrams through a UdpRelay), players
// seated in one running match, and a voice-room client per player on one headless engine.
// Each client has its own scripted microphone and speaker.
class VoiceMatchFixture : public ::testing::Test {
  protected:
    struct Client {
        std::string userId;
        engine::ScriptedVoiceAudio audio;
        std::unique_ptr<VoiceRoom> room;
        std::unique_ptr<MicrophoneSource> microphone;
        std::unique_ptr<LocalAudioTrack> track;
        engine::Node* output = nullptr;
        std::map<std::string, std::unique_ptr<AudioStream>> streams;
    };

    VoiceMatchFixture();
    ~VoiceMatchFixture() override;

    // Seats `players` users in a private room match of `mode` and waits for its start.
    void StartMatch(int players, const std::string& mode);
    // A voice_ticket for the user, exchanged at the gateway: the room's url and token.
    std::pair<std::string, std::string> RoomToken(int player, const std::string& scope);
    // Connects player's room, publishes its microphone and plays every subscribed track.
    Client& JoinVoice(int player, const std::string& scope = "all");
    // Runs the engine until `done` or about 10 s pass.
    bool PumpUntil(const std::function<bool()>& done);
    // Real-time rounds of 20 ms: each feeds `microphone(round)` into every speaking client's
    // capture, runs the loop, then pulls 20 ms from each listener's speaker.
    void Talk(int rounds, const std::function<std::vector<float>(int round, int player)>& speech,
              std::vector<std::vector<float>>* heard);

    server::testing::TestServer server_;
    velmora::testing::UdpRelay relay_;
    transport::IoLoop httpLoop_{1};
    std::unique_ptr<load::HttpClient> http_;
    std::vector<server::testing::TestUser> users_;
    std::vector<std::unique_ptr<server::testing::TestSocket>> sockets_;
    std::string matchId_;
    std::unique_ptr<engine::Engine> engine_;
    transport::IoLoop voiceLoop_{1};
    std::vector<std::unique_ptr<Client>> clients_;
};

// A voiced phrase through Opus at 24 kbit/s, the noise suppressor and the automatic gain
// keeps its waveform: the output correlates with the input at about 0.9 at the right lag.
// Unrelated audio (another phrase, silence, concealment noise) stays below 0.3 over two
// seconds. 0.6 tells the two apart with room for the gain control's first adjustments. A
// sanitizer build runs the codec and the network several times slower than real time, so
// audio comes late and in bursts: there the bar only tells heard from not heard.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr double kHeardCorrelation = 0.35;
#else
inline constexpr double kHeardCorrelation = 0.6;
#endif

// A voiced phrase: syllables of 240 ms with 80 ms pauses, a pitch that glides between 110 and
// 220 Hz, five harmonics. Speech-like enough for the noise suppressor to keep it.
std::vector<float> Phrase(std::size_t samples, std::size_t offset = 0, float level = 0.3f);

// The lag (in samples, output behind input) where the normalised cross-correlation of the
// two is highest, searched up to `maxLag`, and that correlation.
std::pair<int, double> BestCorrelation(const std::vector<float>& input,
                                       const std::vector<float>& output, int maxLag);

}  // namespace velmora::voice::testing
