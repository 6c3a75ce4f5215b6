/*
 * Builds an end-to-end voice setup in one process: a server, a relay in front of its voice port,
 * and one client for each joined player, all on a single engine. A test calls StartMatch first,
 * since it fills users_ and matchId_, then JoinVoice, which trades them for a room token and
 * connects, then Talk, which moves audio in real time. The calling thread drives the engine, so
 * waits go through PumpUntil. Phrase makes the speech and BestCorrelation measures how well it
 * came through.
 */
#include "tests/voice/voice_match_fixture.hpp"

#include <cmath>
#include <numbers>
#include <thread>

#include "engine/headless/headless_backend.hpp"

namespace velmora::voice::testing {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// The order matters: the relay's port enters the configuration before Start, so that clients are
// pointed at the relay, and the server's own voice port is read after Start to become the relay's
// upstream.
VoiceMatchFixture::VoiceMatchFixture() {
    server_.Config().VoicePublicUdpPort = relay_.Port();
    server_.Start();
    relay_.SetUpstream(server_.VoiceUdpPort());
    http_ = std::make_unique<load::HttpClient>(server_.Endpoint());
    engine_ = std::make_unique<engine::Engine>(
        std::make_unique<engine::HeadlessBackend>(320, 240, engine::HeadlessClock::Manual));
}

// Tears down users before what they use: streams refer to the track and the output component, the
// track to the microphone and the room, and rooms to voiceLoop_ and the engine. The engine
// therefore goes last.
VoiceMatchFixture::~VoiceMatchFixture() {
    for (auto& client : clients_) {
        client->streams.clear();
        client->track.reset();
        client->microphone.reset();
        client->room.reset();
    }
    voiceLoop_.Stop();
    clients_.clear();
    engine_.reset();
}

void VoiceMatchFixture::StartMatch(int players, const std::string& mode) {
    for (int i = 0; i < players; ++i) {
        users_.push_back(server::testing::AuthenticateDevice(
            *http_, "voice-device-" + std::to_string(i) + "-" + std::to_string(::getpid())));
        sockets_.push_back(std::make_unique<server::testing::TestSocket>(
            httpLoop_, server_.Endpoint(), users_.back().Token));
    }
    const auto [status, room] = server::testing::CallRpc(
        *http_, users_[0], "create_private_room",
        json{{"players", players}, {"mode", mode}, {"quick", false}}.dump());
    ASSERT_EQ(status, 200);
    matchId_ = room.at("matchId");
    // All joins are sent before the first wait, so waiting for one player's start message never
    // holds back another player's join.
    for (auto& socket : sockets_) socket->Request("match_join", {{"matchId", matchId_}});
    for (auto& socket : sockets_) {
        ASSERT_TRUE(socket->Wait([](const json& m) {
            return m.contains("match_data") && m["match_data"]["opCode"] == 101 &&
                   json::parse(m["match_data"]["data"].get<std::string>())["started"] == true;
        }));
    }
}

std::pair<std::string, std::string> VoiceMatchFixture::RoomToken(int player,
                                                                 const std::string& scope) {
    const auto ticket =
        server::testing::CallRpc(*http_, users_[player], "voice_ticket",
                                 json{{"matchId", matchId_}, {"scope", scope}}.dump());
    EXPECT_EQ(ticket.first, 200);
    const auto exchanged =
        http_->Post("/api/voice/token", "", json{{"ticket", ticket.second["ticket"]}}.dump());
    EXPECT_EQ(exchanged.Status, 200) << exchanged.Body;
    const json body = json::parse(exchanged.Body);
    return {body["url"], body["token"]};
}

bool VoiceMatchFixture::PumpUntil(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    // The condition is tested before the deadline and before a frame, so one that already holds
    // costs no frame. A timeout returns false and leaves the failure to the caller.
    while (!done()) {
        if (Clock::now() > deadline) return false;
        engine_->RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

VoiceMatchFixture::Client& VoiceMatchFixture::JoinVoice(int player, const std::string& scope) {
    auto owned = std::make_unique<Client>();
    Client& client = *owned;
    // The client sits behind a pointer, so the references captured below survive growth of
    // clients_. Its index there is the join order, and Talk uses that index as the player number:
    // join players as 0, 1, 2 to keep the two equal.
    clients_.push_back(std::move(owned));
    client.userId = users_[player].UserId;
    client.room = std::make_unique<VoiceRoom>(*engine_, voiceLoop_);
    client.output = &engine_->CreateNode("[Voice] output " + client.userId);
    auto& output = client.output->AddComponent<engine::VoiceAudioOutput>();
    // Both handlers are attached before Connect, so tracks that are announced while connecting
    // also get a stream.
    client.room->TrackSubscribed.Subscribe(
        [&client, &output](RemoteAudioTrack& track, RemoteTrackPublication&, RemoteParticipant&) {
            client.streams[track.Sid()] =
                std::make_unique<AudioStream>(client.audio, track, output);
        });
    client.room->TrackUnsubscribed.Subscribe(
        [&client](RemoteAudioTrack& track, RemoteTrackPublication&, RemoteParticipant&) {
            client.streams.erase(track.Sid());
        });
    const auto [url, token] = RoomToken(player, scope);
    RoomOptions options;
    options.trustAnchorFile = server_.Config().CertPath().string();
    const auto connecting = client.room->Connect(url, token, options);
    EXPECT_TRUE(PumpUntil([&] { return connecting->IsDone(); }));
    EXPECT_FALSE(connecting->IsError()) << connecting->Error();
    client.microphone = std::make_unique<MicrophoneSource>(client.audio, "Scripted Microphone");
    client.track =
        std::make_unique<LocalAudioTrack>("velmora-microphone", *client.microphone, *client.room);
    const auto publishing =
        client.room->GetLocalParticipant().PublishTrack(*client.track, PublishOptions{24000});
    EXPECT_TRUE(PumpUntil([&] { return publishing->IsDone(); }));
    EXPECT_FALSE(publishing->IsError()) << publishing->Error();
    client.microphone->Start();
    return client;
}

void VoiceMatchFixture::Talk(int rounds,
                             const std::function<std::vector<float>(int round, int player)>& speech,
                             std::vector<std::vector<float>>* heard) {
    if (heard) heard->assign(clients_.size(), {});
    auto next = Clock::now();
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < clients_.size(); ++i) {
            const std::vector<float> samples = speech(round, static_cast<int>(i));
            clients_[i]->audio.Capture(samples.empty() ? std::vector<float>(kFrameSamples, 0.0f)
                                                       : samples);
        }
        // Deadlines advance from one start time, to 20, 40, 60 ms, so oversleeping in one round
        // does not add up over the run. A round that is already late runs no frames here and goes
        // straight to playback.
        next += std::chrono::milliseconds(20);
        while (Clock::now() < next) {
            engine_->RunFrame();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        for (std::size_t i = 0; i < clients_.size(); ++i) {
            // The speaker is drained even when nobody wants the samples, so old audio does not
            // wait there for the next Talk.
            const std::vector<float> played = clients_[i]->audio.Play(kFrameSamples);
            if (heard) (*heard)[i].insert((*heard)[i].end(), played.begin(), played.end());
        }
    }
}

std::vector<float> Phrase(std::size_t samples, std::size_t offset, float level) {
    std::vector<float> out(samples);
    constexpr double kRate = 48000.0;
    double phase = 0;
    // Replays the pitch up to `offset`, so Phrase(n, k) equals samples k onwards of one longer
    // phrase.
    for (std::size_t i = 0; i < offset; ++i) {
        const double t = static_cast<double>(i) / kRate;
        phase +=
            2 * std::numbers::pi * (165 + 55 * std::sin(2 * std::numbers::pi * 0.7 * t)) / kRate;
    }
    for (std::size_t i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i + offset) / kRate;
        const double f0 = 165 + 55 * std::sin(2 * std::numbers::pi * 0.7 * t);
        phase += 2 * std::numbers::pi * f0 / kRate;
        // Each 320 ms cycle swells to full level at 120 ms, is back at zero by 240 ms and stays
        // silent until the next one.
        const double inSyllable = std::fmod(t, 0.32);
        const double envelope =
            inSyllable < 0.24 ? std::sin(std::numbers::pi * inSyllable / 0.24) : 0.0;
        double value = 0;
        for (int h = 1; h <= 5; ++h) value += std::sin(h * phase) / h;
        // The five harmonics add up to about 1.58 at most, so dividing by 1.5 keeps the peak near
        // `level`: about 0.32 for 0.3.
        out[i] = static_cast<float>(level * envelope * value / 1.5);
    }
    return out;
}

std::pair<int, double> BestCorrelation(const std::vector<float>& input,
                                       const std::vector<float>& output, int maxLag) {
    int best = 0;
    double bestValue = -1;
    for (int lag = 0; lag <= maxLag; ++lag) {
        double xy = 0, xx = 0, yy = 0;
        for (std::size_t i = 0; i + lag < output.size() && i < input.size(); ++i) {
            const double x = input[i], y = output[i + lag];
            xy += x * y;
            xx += x * x;
            yy += y * y;
        }
        // Dividing by the energy of the overlap makes loudness irrelevant: a copy at half volume,
        // 480 samples late, still scores 1 at lag 480. A silent or empty overlap scores 0, and on
        // a tie the smallest lag wins.
        const double value = xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
        if (value > bestValue) {
            bestValue = value;
            best = lag;
        }
    }
    return {best, bestValue};
}

}  // namespace velmora::voice::testing
