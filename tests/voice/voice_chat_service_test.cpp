/*
 * Runs the voice chat service against a test server and checks joining, sound in both directions,
 * mutes, push to talk, leaving and failed joins. The fixture first puts the client and a second
 * player into one match; a test then connects the service and, where sound matters, brings the
 * second player into the room with JoinPeer(). Say() feeds scripted audio to one side in real time
 * and collects what the other side plays. Connection changes and error messages are gathered in
 * two vectors that tests compare, clearing them first where earlier entries would get in the way.
 */
#include "voice/voice_chat_service.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "engine/platform/platform.hpp"
#include "engine/scene/node.hpp"
#include "protocol/room_records.hpp"
#include "tests/networking/support/client_app.hpp"
#include "tests/networking/support/peer.hpp"
#include "tests/voice/voice_match_fixture.hpp"

namespace velmora::voice::testing {
namespace {

using networking::testing::ClientApp;
using networking::testing::Peer;
using networking::testing::TestServer;
using nlohmann::json;

// Mean of the squared samples, so the result does not grow with the length of the recording. An
// empty recording gives 0 rather than a division by zero.
double Energy(const std::vector<float>& samples) {
    double sum = 0;
    for (float s : samples) sum += s * s;
    return samples.empty() ? 0 : sum / static_cast<double>(samples.size());
}

// The service on a client in a running match, and the other player on the voice-room
// library directly, with a scripted microphone and speaker of its own.
class VoiceChatServiceTest : public ::testing::Test {
  protected:
    // The steps depend on each other: the room is created on an initialized session, and both
    // players join by the id it returns. The two subscriptions come before any connect, so the
    // vectors hold a join's reports from the first one on.
    VoiceChatServiceTest() {
        service = &client.Engine().CreateNode("[Velmora Voice]").AddComponent<VoiceChatService>();
        client.Await(client.Quorvi().InitializeAsync());
        matchId =
            client.Await(client.Quorvi().CreatePrivateRoomAsync(2, "one_vs_one", false)).matchId;
        client.Await(client.Quorvi().JoinMatchAsync(matchId));
        peer.Join(matchId);
        service->ConnectionChanged.Subscribe(
            [this](bool connected) { changes.push_back(connected); });
        service->VoiceError.Subscribe([this](const std::string& m) { errors.push_back(m); });
    }

    // Users go before what they use: the streams were built on received tracks, and the peer's
    // track on its microphone and room. The loop stops last because the room was created on it.
    ~VoiceChatServiceTest() override {
        peerStreams.clear();
        peerTrack.reset();
        peerMicrophone.reset();
        peerRoom.reset();
        peerLoop.Stop();
    }

    engine::Task<> Connect(bool openMic = true, bool pushToTalk = false) {
        return service->ConnectAsync(matchId, false, openMic, pushToTalk, false);
    }

    // The other player joins with a ticket of its own and plays what it receives.
    void JoinPeer() {
        // Joining takes two steps: the peer's game session obtains a ticket for the match, and the
        // HTTP endpoint exchanges that ticket for the room's url and token. The ASSERT macros
        // return from this method alone, which is why it must return void; a test notices a failed
        // join through its own later waits.
        const json ticket =
            json::parse(peer.Rpc("voice_ticket", json{{"matchId", matchId}}.dump()));
        load::Endpoint endpoint;
        endpoint.Host = "127.0.0.1";
        endpoint.Port = server.Port();
        endpoint.CaFile = server.Config().CertPath().string();
        load::HttpClient http(endpoint);
        const auto answer =
            http.Post("/api/voice/token", "", json{{"ticket", ticket["ticket"]}}.dump());
        ASSERT_EQ(answer.Status, 200);
        const json room = json::parse(answer.Body);
        peerRoom = std::make_unique<VoiceRoom>(client.Engine(), peerLoop);
        auto& output =
            client.Engine().CreateNode("peer output").AddComponent<engine::VoiceAudioOutput>();
        // Subscribed before Connect, so that a track the service has already published is not
        // missed when the peer enters. Streams are keyed by track sid, which lets tests wait for
        // the map to reach size 1.
        peerRoom->TrackSubscribed.Subscribe(
            [this, &output](RemoteAudioTrack& track, RemoteTrackPublication&, RemoteParticipant&) {
                peerStreams[track.Sid()] = std::make_unique<AudioStream>(peerAudio, track, output);
            });
        RoomOptions options;
        options.trustAnchorFile = server.Config().CertPath().string();
        // The result is polled while client frames are pumped, since this room is built on the
        // client's engine. Blocking here would stop those frames.
        const auto connecting = peerRoom->Connect(room["url"], room["token"], options);
        ASSERT_TRUE(client.PumpUntil([&] { return connecting->IsDone(); }));
        ASSERT_FALSE(connecting->IsError()) << connecting->Error();
        peerMicrophone = std::make_unique<MicrophoneSource>(peerAudio, "Scripted Microphone");
        peerTrack =
            std::make_unique<LocalAudioTrack>("velmora-microphone", *peerMicrophone, *peerRoom);
        const auto publishing = peerRoom->GetLocalParticipant().PublishTrack(*peerTrack, {});
        ASSERT_TRUE(client.PumpUntil([&] { return publishing->IsDone(); }));
        peerMicrophone->Start();
    }

    engine::ScriptedVoiceAudio& Audio() { return *client.Engine().GetScriptedVoiceAudio(); }

    // `rounds` of 20 ms in real time: `service` or the peer says the phrase; returns what the
    // other side played.
    std::pair<std::vector<float>, std::vector<float>> Say(bool serviceSpeaks, int rounds) {
        // The whole phrase is made up front and cut into frames, so it can be compared with the
        // recording as one signal. The recording runs behind it, which is why callers look for the
        // best correlation and not for equal samples.
        const std::vector<float> phrase = Phrase(static_cast<std::size_t>(rounds) * kFrameSamples);
        const std::vector<float> silence(kFrameSamples, 0.0f);
        std::vector<float> heard;
        auto next = std::chrono::steady_clock::now();
        for (int round = 0; round < rounds; ++round) {
            const std::vector<float> frame(phrase.begin() + round * kFrameSamples,
                                           phrase.begin() + (round + 1) * kFrameSamples);
            Audio().Capture(serviceSpeaks ? frame : silence);
            peerAudio.Capture(serviceSpeaks ? silence : frame);
            // The deadline moves on from the previous deadline, not from the current time, so one
            // slow round does not delay all later ones. With 100 rounds the call takes about 2
            // seconds.
            next += std::chrono::milliseconds(20);
            // Frames keep running during the wait, so the client goes on working between two audio
            // frames; the short sleep keeps the loop from spinning.
            while (std::chrono::steady_clock::now() < next) {
                client.App().Frame(0);
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
            const std::vector<float> played =
                serviceSpeaks ? peerAudio.Play(kFrameSamples) : Audio().Play(kFrameSamples);
            heard.insert(heard.end(), played.begin(), played.end());
        }
        return {phrase, heard};
    }

    // The declaration order matters: the client is built from the server, and the peer from both.
    // Members are destroyed in reverse, so the server outlives the two that use it.
    TestServer server;
    ClientApp client{server};
    Peer peer{client, server, "voice-peer-device-0001"};
    // Not owned here: the component belongs to a node of the client's engine.
    VoiceChatService* service = nullptr;
    std::string matchId;
    std::vector<bool> changes;
    std::vector<std::string> errors;

    // The loop and the scripted audio stand before the objects built on them, and so outlive them.
    transport::IoLoop peerLoop{1};
    engine::ScriptedVoiceAudio peerAudio;
    std::unique_ptr<VoiceRoom> peerRoom;
    std::unique_ptr<MicrophoneSource> peerMicrophone;
    std::unique_ptr<LocalAudioTrack> peerTrack;
    std::map<std::string, std::unique_ptr<AudioStream>> peerStreams;
};

TEST_F(VoiceChatServiceTest, ConnectsPublishesAndPlaysBothWays) {
    client.Await(Connect());
    EXPECT_TRUE(service->Connected());
    EXPECT_TRUE(service->MicrophoneEnabled());
    // A join reports false before it reports true, so a plain successful connect leaves two
    // entries.
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    EXPECT_NE(client.Engine().FindNode(VoiceChatService::MicrophoneObjectName), nullptr);
    JoinPeer();
    ASSERT_TRUE(client.PumpUntil([&] { return peerStreams.size() == 1; }));
    ASSERT_TRUE(
        client.PumpUntil([&] { return service->Room()->RemoteParticipants().size() == 1; }));
    // The output node's name is made of the user id and the track's sid, so the sid has to be read
    // from the service's own view of the room once the peer has appeared there.
    const std::string track = service->Room()->RemoteParticipants()[0]->Publications()[0]->sid;
    EXPECT_NE(client.Engine().FindNode("[Voice] " + peer.UserId() + ":" + track), nullptr);

    auto [said, heard] = Say(true, 100);
    EXPECT_GT(BestCorrelation(said, heard, 24000).second, kHeardCorrelation);
    std::tie(said, heard) = Say(false, 100);
    EXPECT_GT(BestCorrelation(said, heard, 24000).second, kHeardCorrelation);

    // The speaker volume reaches the received voice's output.
    service->SetSpeakerVolume(0.5f);
    EXPECT_EQ(client.Engine()
                  .FindNode("[Voice] " + peer.UserId() + ":" + track)
                  ->GetComponent<engine::VoiceAudioOutput>()
                  ->Volume(),
              0.5f);
}

TEST_F(VoiceChatServiceTest, MutesStopTheVoiceAndAMutedParticipantStaysSilentUnderMuteAll) {
    client.Await(Connect());
    JoinPeer();
    ASSERT_TRUE(client.PumpUntil(
        [&] { return peerStreams.size() == 1 && peerRoom->RemoteParticipants().size() == 1; }));
    ASSERT_TRUE(
        client.PumpUntil([&] { return service->Room()->RemoteParticipants().size() == 1; }));

    service->SetMicrophoneEnabled(false);
    auto [said, heard] = Say(true, 60);
    // Skips the first 9600 samples, which is 200 ms at 48 samples per ms, and measures the
    // remaining second of the 60 rounds. A mean square below 1e-7 means an RMS below about 0.0003,
    // so faint noise passes but speech does not.
    EXPECT_LT(Energy(std::vector<float>(heard.begin() + 9600, heard.end())), 1e-7);

    std::vector<std::pair<std::string, bool>> mutes;
    service->ParticipantMuteChanged.Subscribe(
        [&](const std::string& id, bool muted) { mutes.emplace_back(id, muted); });
    service->SetParticipantMuted(peer.UserId(), true);
    std::tie(said, heard) = Say(false, 60);
    EXPECT_LT(Energy(std::vector<float>(heard.begin() + 9600, heard.end())), 1e-7);

    // Mute-all goes on before the peer's own mute is lifted, to show that the two are separate:
    // the peer stays silent, yet the lifted mute is still reported. Mute-all itself adds nothing
    // to the list, which ends with exactly two entries.
    service->SetMuteAll(true);
    service->SetParticipantMuted(peer.UserId(), false);
    std::tie(said, heard) = Say(false, 60);
    EXPECT_LT(Energy(std::vector<float>(heard.begin() + 9600, heard.end())), 1e-7);
    EXPECT_EQ(mutes, (std::vector<std::pair<std::string, bool>>{{peer.UserId(), true},
                                                                {peer.UserId(), false}}));
    // The peer's own mute is already gone, so ending mute-all is enough to make the voice audible
    // again.
    service->SetMuteAll(false);
    std::tie(said, heard) = Say(false, 100);
    EXPECT_GT(BestCorrelation(said, heard, 24000).second, kHeardCorrelation);
}

TEST_F(VoiceChatServiceTest, PushToTalkOpensTheMicrophoneOnlyWhileHeld) {
    // Both open microphone and push to talk are requested; push to talk wins, and the microphone
    // starts closed.
    client.Await(Connect(true, true));
    EXPECT_TRUE(service->PushToTalkMode());
    EXPECT_FALSE(service->MicrophoneEnabled());
    service->BeginPushToTalk();
    EXPECT_TRUE(service->MicrophoneEnabled());
    service->EndPushToTalk();
    EXPECT_FALSE(service->MicrophoneEnabled());
    // Leaving the mode does not open the microphone, and from then on BeginPushToTalk has no
    // effect.
    service->SetPushToTalkMode(false);
    service->BeginPushToTalk();
    EXPECT_FALSE(service->MicrophoneEnabled());
}

TEST_F(VoiceChatServiceTest, TheMatchEndEndsTheRoom) {
    client.Await(Connect());
    // Drops the false and true left by the join, so that the single false expected below can come
    // from the match end alone.
    changes.clear();
    peer.Send(matchId, 5, "{}");  // the other player surrenders
    ASSERT_TRUE(client.PumpUntil([&] { return !changes.empty(); }));
    EXPECT_EQ(changes, std::vector<bool>{false});
    EXPECT_FALSE(service->Connected());
    // The room is already reported as closed, but the microphone node is checked only after this
    // call has finished.
    client.Await(service->DisconnectAsync());
    EXPECT_EQ(client.Engine().FindNode(VoiceChatService::MicrophoneObjectName), nullptr);
}

// A disconnect while the join still waits (for the room, for the microphone's track) ends the
// join there: it does not go on with the room, the track or the microphone the disconnect
// destroyed, and it says nothing to the player.
TEST_F(VoiceChatServiceTest, ADisconnectDuringTheJoinEndsTheJoin) {
    // Two points inside a join: the room object exists, and later the microphone node exists. Each
    // is a moment at which a disconnect takes away something the join is still using.
    const std::function<bool()> stages[] = {
        [&] { return service->Room() != nullptr; },
        [&] { return client.Engine().FindNode(VoiceChatService::MicrophoneObjectName) != nullptr; },
    };
    for (const auto& reached : stages) {
        errors.clear();
        engine::Task<> joining = Connect();
        // Also stops when the join finishes, so a join that never shows the stage fails at the
        // next assertion instead of waiting for the timeout. That assertion makes sure the
        // disconnect really lands in the middle.
        ASSERT_TRUE(client.PumpUntil([&] { return reached() || joining.IsDone(); }));
        ASSERT_FALSE(joining.IsDone());
        client.Await(service->DisconnectAsync());
        ASSERT_TRUE(client.PumpUntil([&] { return joining.IsDone(); }));
        // Result() rethrows what ended the join. VoiceRoomLeft tells a deliberate leave from a
        // failure, and the error list stays empty. The second pass uses the same service, so it
        // also shows that a new join can start after an aborted one.
        EXPECT_THROW(joining.Result(), VoiceRoomLeft);
        EXPECT_TRUE(errors.empty());
        EXPECT_FALSE(service->Connected());
        EXPECT_EQ(service->Room(), nullptr);
        EXPECT_EQ(client.Engine().FindNode(VoiceChatService::MicrophoneObjectName), nullptr);
    }
}

TEST_F(VoiceChatServiceTest, FailuresDisconnectAndSayWhy) {
    struct Case {
        std::function<void()> arrange;
        std::string message;
    };
    // The cases run in this order on one service and one platform, and what a case arranges stays
    // in place for the next. A new or moved case has to reset whatever its predecessors changed.
    // The 0 in the second message stands where the first has an HTTP status: nothing answered at
    // that address.
    const std::vector<Case> cases = {
        {[&] {
             // An HTTP error status: this path wants a session.
             service->SetGatewayUrl("https://127.0.0.1:" + std::to_string(server.Port()) +
                                    "/v1/rpc/voice_ticket");
         },
         "Voice authorization failed (401)."},
        {[&] { service->SetGatewayUrl("https://127.0.0.1:1/api/voice/token"); },
         "Voice authorization failed (0)."},
        {[&] {
             service->SetGatewayUrl("");
             client.Engine().GetPlatform().SetMicrophonePermission(
                 engine::MicrophonePermission::Denied);
         },
         "Microphone permission was denied."},
        {[&] {
             // Undoes the denial of the case before; otherwise the join would fail on the
             // permission again and not on the empty device list.
             client.Engine().GetPlatform().SetMicrophonePermission(
                 engine::MicrophonePermission::Granted);
             client.Engine().GetPlatform().SetMicrophoneDevices(std::vector<std::string>{});
         },
         "No microphone is available."},
    };
    for (const Case& c : cases) {
        c.arrange();
        changes.clear();
        errors.clear();
        try {
            client.Await(Connect());
            // Records a failure without throwing, so the checks below still run for this case.
            ADD_FAILURE() << "connected despite " << c.message;
        } catch (const std::exception& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
        // The exception and the error event carry the same text, and the event fires once per
        // failed join.
        EXPECT_EQ(errors, std::vector<std::string>{c.message});
        // Must be an ASSERT, because back() on an empty vector is undefined.
        ASSERT_FALSE(changes.empty());
        EXPECT_FALSE(changes.back());
        EXPECT_FALSE(service->Connected());
        EXPECT_EQ(client.Engine().FindNode(VoiceChatService::MicrophoneObjectName), nullptr);
    }
}

TEST_F(VoiceChatServiceTest, VolumeAndGainAreClampedAndDisconnectWithoutARoomStillReports) {
    // Volume is held to at most 1 and gain to the range 0 to 2, so 1.5 becomes 1, -1 becomes 0 and
    // 3 becomes 2. No room is needed for these setters.
    service->SetSpeakerVolume(1.5f);
    EXPECT_EQ(service->SpeakerVolume(), 1.0f);
    service->SetMicrophoneGain(-1);
    EXPECT_EQ(service->MicrophoneGain(), 0.0f);
    service->SetMicrophoneGain(3);
    EXPECT_EQ(service->MicrophoneGain(), 2.0f);
    // Nothing was ever connected here, yet the disconnect completes and reports a single false.
    client.Await(service->DisconnectAsync());
    EXPECT_EQ(changes, std::vector<bool>{false});
}

}  // namespace
}  // namespace velmora::voice::testing
