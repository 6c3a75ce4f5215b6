/*
 * Plays a phrase into one client's microphone and checks what the other clients' speakers give
 * back, using correlation for speech, energy for silence and packet counters to show where audio
 * stopped. The audio tests seat a match, connect players, and wait in PumpUntil for streams or a
 * network path before anyone talks, since speech sent earlier could be missed. Say drives Talk for
 * a single speaker and returns one recording per player, so heard[1] is player 1's speaker. Later
 * tests cover who may enter a room and how one is left. Mutes and relay settings last until
 * changed, so the order of steps within a test matters.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <random>

#include "protocol/op_code.hpp"
#include "tests/voice/voice_match_fixture.hpp"
#include "voice/room/voice_link.hpp"

namespace velmora::voice::testing {
namespace {

// Half a second at 48 kHz, the longest delay from microphone to speaker that BestCorrelation
// tries; audio arriving later is not lined up with what was said.
constexpr int kMaxLagSamples = 48000 / 2;

// Mean square of the samples from `from` on, so a limit of 1e-7 means an RMS level of about
// 0.0003. A recording with nothing past `from` gives 0 and therefore passes as silence.
double Energy(const std::vector<float>& samples, std::size_t from = 0) {
    double sum = 0;
    for (std::size_t i = from; i < samples.size(); ++i) sum += samples[i] * samples[i];
    return samples.size() > from ? sum / static_cast<double>(samples.size() - from) : 0;
}

// The mean, over half-second windows, of each window's best correlation with the input: the
// delay may move as the jitter buffer adapts, so each window finds its own.
double WindowedCorrelation(const std::vector<float>& said, const std::vector<float>& heard,
                           std::size_t skipSamples = 0) {
    // With 144000 samples said and skipSamples at 96000, windows start at 96000 and 120000. A
    // remainder shorter than a window is not scored, and when no window fits the result is 0,
    // which fails the correlation bar.
    constexpr std::size_t kWindow = 24000;
    double sum = 0;
    int windows = 0;
    for (std::size_t start = skipSamples; start + kWindow <= said.size(); start += kWindow) {
        const std::vector<float> in(said.begin() + start, said.begin() + start + kWindow);
        // `out` runs to the end of the recording so that the window can be found up to 12000
        // samples (250 ms) late. `heard` must hold at least `start` samples, or the iterator would
        // pass its end.
        const std::vector<float> out(heard.begin() + start, heard.end());
        sum += BestCorrelation(in, out, 12000).second;
        ++windows;
    }
    return windows ? sum / windows : 0;
}

class VoiceRoomE2E : public VoiceMatchFixture {
  protected:
    // Player `speaker` says the phrase for `rounds` frames; the others are silent.
    std::vector<std::vector<float>> Say(int speaker, int rounds, std::vector<float>* said) {
        // The phrase begins at offset 0 on each call, so two calls with equal `rounds` say the
        // same thing. `said` and the recordings both start at round 0, which is why a lag between
        // them can be read as the delay.
        const std::vector<float> phrase = Phrase(static_cast<std::size_t>(rounds) * kFrameSamples);
        if (said) *said = phrase;
        std::vector<std::vector<float>> heard;
        Talk(
            rounds,
            [&](int round, int player) {
                if (player != speaker) return std::vector<float>{};
                // At 48 kHz a 20 ms round is 960 samples, so round 2 takes samples 1920 to 2879.
                return std::vector<float>(phrase.begin() + round * kFrameSamples,
                                          phrase.begin() + (round + 1) * kFrameSamples);
            },
            &heard);
        return heard;
    }
};

TEST_F(VoiceRoomE2E, APhraseSaidIntoOneMicrophoneComesOutOfTheOtherSpeaker) {
    StartMatch(2, "one_vs_one");
    Client& a = JoinVoice(0);
    Client& b = JoinVoice(1);
    // Both directions are awaited although only A speaks: with A's speaker already subscribed to
    // B's silent microphone, sound in heard[0] could only be A's own voice coming back.
    ASSERT_TRUE(PumpUntil([&] { return b.streams.size() == 1 && a.streams.size() == 1; }));
    std::vector<float> said;
    const auto heard = Say(0, 150, &said);
    const auto [lag, correlation] = BestCorrelation(said, heard[1], kMaxLagSamples);
    std::printf("voice A->B: correlation %.3f at a delay of %.1f ms (path %s)\n", correlation,
                lag / 48.0, b.room->Path() == VoicePath::Udp ? "udp" : "websocket");
    EXPECT_GT(correlation, kHeardCorrelation);
    EXPECT_LT(Energy(heard[0]), 1e-6) << "A hears itself";
    EXPECT_GT(a.track->FramesSent(), 100u);
}

// Silence alone would not tell which stage stopped the voice, so each is counted: FramesSent for
// A's sending, Forwarded for the server passing packets on, and decoded for B's handling of them.
TEST_F(VoiceRoomE2E, MutingStopsTheVoiceAtTheSpeakerOrAtTheListener) {
    StartMatch(2, "one_vs_one");
    Client& a = JoinVoice(0);
    Client& b = JoinVoice(1);
    ASSERT_TRUE(PumpUntil([&] { return b.streams.size() == 1; }));
    b.track->Mute();  // only A talks, so every forwarded packet is A's
    Say(0, 20, nullptr);

    // At A: no more packets leave.
    a.track->Mute();
    // Ten rounds, 200 ms, let frames already under way run out before the count is taken; the 50
    // rounds after it must then add exactly none.
    Say(0, 10, nullptr);
    const std::uint64_t sentWhileMuted = a.track->FramesSent();
    const auto mutedAtA = Say(0, 50, nullptr);
    EXPECT_EQ(a.track->FramesSent(), sentWhileMuted);
    EXPECT_LT(Energy(mutedAtA[1]), 1e-7);

    // At B, for A: the server forwards none, and none is played.
    a.track->Unmute();
    Say(0, 20, nullptr);
    RemoteAudioTrack& fromA = *b.room->RemoteParticipants().at(0)->Publications().at(0)->track;
    const auto decodedBefore = fromA.Stats().decoded;
    fromA.SetEnabled(false);
    // Time for the change to reach the server before its counter is read. The count can be
    // compared for equality afterwards because B is muted and A's packets are the only ones to
    // forward.
    Say(0, 10, nullptr);
    const auto forwardedBefore = server_.VoiceCounters().Forwarded;
    const auto mutedAtB = Say(0, 50, nullptr);
    EXPECT_LT(Energy(mutedAtB[1]), 1e-7);
    EXPECT_EQ(server_.VoiceCounters().Forwarded, forwardedBefore);
    // decodedBefore was read ahead of the ten settling rounds, so those may still decode about ten
    // frames, with two to spare. A track that went on decoding through the 50 rounds would go far
    // beyond that.
    EXPECT_LE(fromA.Stats().decoded - decodedBefore, 12);
    // A has spoken 20 + 10 + 50 = 80 rounds since the unmute, only 30 of them before the measured
    // stretch. More than 50 new frames therefore show that A kept sending while B was not
    // listening.
    EXPECT_GT(a.track->FramesSent(), sentWhileMuted + 50);

    fromA.SetEnabled(true);
    std::vector<float> said;
    const auto again = Say(0, 100, &said);
    EXPECT_GT(BestCorrelation(said, again[1], kMaxLagSamples).second, kHeardCorrelation);
}

TEST_F(VoiceRoomE2E, TeamScopeKeepsVoiceInsideTheTeam) {
    StartMatch(4, "teams_2v2");
    // Seats fill red, yellow, green, blue: red and yellow are one team.
    for (int player = 0; player < 4; ++player) JoinVoice(player, "team");
    // All four must be subscribed first, otherwise silence at the other team's speakers could just
    // mean that they were still connecting. One team mate means exactly one stream each.
    ASSERT_TRUE(PumpUntil([&] {
        for (const auto& client : clients_) {
            if (client->streams.size() != 1) return false;
        }
        return true;
    }));
    std::vector<float> said;
    const auto heard = Say(0, 100, &said);
    EXPECT_GT(BestCorrelation(said, heard[1], kMaxLagSamples).second, kHeardCorrelation);
    EXPECT_LT(Energy(heard[2]), 1e-7);
    EXPECT_LT(Energy(heard[3]), 1e-7);
    // Hearing nothing is not enough: a client must not even list the other team's players, so one
    // remote participant is the full count, and it must not be the client itself.
    for (const auto& client : clients_) {
        for (const RemoteParticipant* other : client->room->RemoteParticipants()) {
            EXPECT_NE(other->Identity(), client->userId);
        }
        EXPECT_EQ(client->room->RemoteParticipants().size(), 1u);
    }
}

TEST_F(VoiceRoomE2E, WithUdpBlockedTheSocketCarriesTheVoiceAndUdpComesBack) {
    StartMatch(2, "one_vs_one");
    // Blocked before anyone joins, so no datagram gets through at any point and receivedOverUdp
    // can be held to exactly 0.
    relay_.SetBlocked(true);
    Client& a = JoinVoice(0);
    Client& b = JoinVoice(1);
    b.track->Mute();
    ASSERT_TRUE(PumpUntil([&] { return b.streams.size() == 1; }));
    std::vector<float> said;
    auto heard = Say(0, 100, &said);
    EXPECT_EQ(a.room->Path(), VoicePath::WebSocket);
    EXPECT_EQ(b.room->Path(), VoicePath::WebSocket);
    EXPECT_EQ(b.room->LinkCounters().receivedOverUdp, 0u);
    EXPECT_GT(BestCorrelation(said, heard[1], kMaxLagSamples).second, kHeardCorrelation);

    relay_.SetBlocked(false);
    // The same rooms move back to UDP without joining again. Both ends are awaited because the
    // voice has to leave A and reach B over UDP for the count below to rise.
    ASSERT_TRUE(PumpUntil(
        [&] { return a.room->Path() == VoicePath::Udp && b.room->Path() == VoicePath::Udp; }));
    const auto overUdpBefore = b.room->LinkCounters().receivedOverUdp;
    heard = Say(0, 100, &said);
    EXPECT_GT(BestCorrelation(said, heard[1], kMaxLagSamples).second, kHeardCorrelation);
    // The counter runs on from before, hence the difference. 100 rounds make about 100 packets, so
    // more than 90 over UDP shows that it carries the speech itself and not just an occasional
    // probe.
    EXPECT_GT(b.room->LinkCounters().receivedOverUdp, overUdpBefore + 90);

    // Blocked again mid-talk: within a second the socket takes over.
    relay_.SetBlocked(true);
    // 150 rounds are 3 s, or 144000 samples. Skipping 96000 scores the last second alone, so audio
    // lost during the switch does not pull the result down.
    heard = Say(0, 150, &said);
    EXPECT_EQ(b.room->Path(), VoicePath::WebSocket);
    std::printf("after the block: %.3f\n", WindowedCorrelation(said, heard[1], 96000));
    EXPECT_GT(WindowedCorrelation(said, heard[1], 96000), kHeardCorrelation);
}

TEST_F(VoiceRoomE2E, LossAndJitterAreConcealedWithoutGaps) {
    StartMatch(2, "one_vs_one");
    Client& a = JoinVoice(0);
    Client& b = JoinVoice(1);
    b.track->Mute();
    // Both paths must be UDP before the relay is set up: it only handles datagrams, so voice on
    // the WebSocket would escape the loss and jitter and the test would prove nothing.
    ASSERT_TRUE(PumpUntil([&] {
        return b.streams.size() == 1 && a.room->Path() == VoicePath::Udp &&
               b.room->Path() == VoicePath::Udp;
    }));
    relay_.SetJitterMs(40);
    // The rates have to rise. longestGap covers the track's life so far, so a gap made at 20%
    // would be held against any milder rate tried after it. The 0.0 pass measures jitter alone.
    for (const double loss : {0.0, 0.05, 0.10, 0.20}) {
        relay_.SetLoss(loss);
        std::vector<float> said;
        const auto heard = Say(0, 150, &said);
        // The first half second after each change of rate is left out, which gives the jitter
        // buffer time to adapt and leaves five windows to average.
        const double quality = WindowedCorrelation(said, heard[1], 24000);
        const auto [lag, whole] = BestCorrelation(said, heard[1], kMaxLagSamples);
        const JitterStats stats =
            b.room->RemoteParticipants().at(0)->Publications().at(0)->track->Stats();
        // The speaker plays exactly the jitter buffer's frames, and A sends without pause.
        const int gap = stats.longestGap;
        std::printf(
            "loss %2.0f%%, jitter 0-40 ms: quality (windowed correlation) %.3f, delay %.1f ms, "
            "longest gap so far %d frames; decoded %d, recovered by FEC %d, concealed %d, late "
            "%d\n",
            loss * 100, quality, lag / 48.0, gap, stats.decoded, stats.recovered, stats.concealed,
            stats.late);
        // Up to 10% loss the output never falls silent for more than a frame; 20% is only
        // measured.
        if (loss <= 0.10) {
            EXPECT_LE(gap, 1) << "loss " << loss;
            EXPECT_GT(quality, kHeardCorrelation) << "loss " << loss;
        }
    }
}

// Datagrams straight at the server's voice port, from a socket of its own.
void SendRaw(int port, const std::vector<std::uint8_t>& bytes) {
    // The socket is unbound, so the system picks a source port when it sends. These datagrams
    // bypass the relay, and its block, loss and duplicate settings do not touch them.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    ::close(fd);
}

TEST_F(VoiceRoomE2E, BadPacketsAreDroppedAndCountedAndTheOthersStillHear) {
    StartMatch(2, "one_vs_one");
    Client& a = JoinVoice(0);
    Client& b = JoinVoice(1);
    b.track->Mute();
    ASSERT_TRUE(
        PumpUntil([&] { return b.streams.size() == 1 && a.room->Path() == VoicePath::Udp; }));
    const int port = server_.VoiceUdpPort();
    // A fixed seed gives the same noise bytes in every run, so the server's verdicts on them do
    // not vary by chance.
    std::mt19937 random(7);
    const auto noise = [&](std::size_t size) {
        std::vector<std::uint8_t> bytes(size);
        for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
        return bytes;
    };
    const server::VoiceCounters before = server_.VoiceCounters();
    relay_.SetDuplicate(true);  // every packet of A's arrives twice
    std::vector<float> said;
    std::vector<std::vector<float>> heard;
    const std::vector<float> phrase = Phrase(100 * kFrameSamples);
    Talk(
        100,
        [&](int round, int player) {
            // Returning early for the other player keeps the injected packets at one batch per
            // round, however many players Talk asks for speech.
            if (player != 0) return std::vector<float>{};
            // Forged (A's link, a wrong key), oversized, unknown links, and a flood.
            auto forged = noise(80);
            // Bytes 2 and 3 name the link participant, high byte first: 258 would go out as 1, 2.
            // Because the header points at A's real link, the packet is expected to count as
            // forged and not as unknown.
            forged[0] = 1;
            forged[1] = 1;
            forged[2] = static_cast<std::uint8_t>(a.room->GetLinkParticipant() >> 8);
            forged[3] = static_cast<std::uint8_t>(a.room->GetLinkParticipant());
            SendRaw(port, forged);
            SendRaw(port, noise(900));
            for (int i = 0; i < 10; ++i) SendRaw(port, noise(60));
            return std::vector<float>(phrase.begin() + round * kFrameSamples,
                                      phrase.begin() + (round + 1) * kFrameSamples);
        },
        &heard);
    relay_.SetDuplicate(false);
    const server::VoiceCounters after = server_.VoiceCounters();
    std::printf(
        "server counters: forwarded %llu, forged %llu, replayed %llu, oversized %llu, "
        "malformed %llu, unknown %llu, flooded %llu\n",
        static_cast<unsigned long long>(after.Forwarded - before.Forwarded),
        static_cast<unsigned long long>(after.Forged - before.Forged),
        static_cast<unsigned long long>(after.Replayed - before.Replayed),
        static_cast<unsigned long long>(after.Oversized - before.Oversized),
        static_cast<unsigned long long>(after.Malformed - before.Malformed),
        static_cast<unsigned long long>(after.Unknown - before.Unknown),
        static_cast<unsigned long long>(after.Flooded - before.Flooded));
    // Over 100 rounds the test sends 100 forged, 100 oversized and 1000 short noise packets, and
    // the relay repeats about 100 of A's. The bars of 900 and 90 leave room for some to be lost or
    // counted under another heading.
    EXPECT_GE(after.Forged - before.Forged, 100u);
    EXPECT_GE(after.Oversized - before.Oversized, 100u);
    EXPECT_GE(after.Replayed - before.Replayed, 90u);
    EXPECT_GE(after.Malformed + after.Unknown - before.Malformed - before.Unknown, 900u);
    EXPECT_GT(BestCorrelation(phrase, heard[1], kMaxLagSamples).second, kHeardCorrelation);
    // The relay doubled B's packets as well: B's own replay window drops the copies.
    EXPECT_GE(b.room->LinkCounters().replayed, 90u);
}

TEST_F(VoiceRoomE2E, AFloodFromAParticipantIsCutToItsRate) {
    StartMatch(2, "one_vs_one");
    Client& a = JoinVoice(0);
    Client& b = JoinVoice(1);
    ASSERT_TRUE(PumpUntil([&] { return b.streams.size() == 1 && a.streams.size() == 1; }));
    const server::VoiceCounters before = server_.VoiceCounters();
    // A's microphone delivers ten times too many frames at once: 500 packets in a moment.
    a.audio.Capture(Phrase(500 * kFrameSamples));
    std::vector<std::vector<float>> heard;
    // Nobody speaks in this second; the rounds only run the loop so that A's backlog goes out and
    // the server can count it.
    Talk(
        50, [](int, int) { return std::vector<float>{}; }, &heard);
    const server::VoiceCounters after = server_.VoiceCounters();
    std::printf("flood: forwarded %llu, flooded %llu\n",
                static_cast<unsigned long long>(after.Forwarded - before.Forwarded),
                static_cast<unsigned long long>(after.Flooded - before.Flooded));
    // With more than 350 of the 500 packets cut, fewer than 150 can have been let through.
    EXPECT_GT(after.Flooded - before.Flooded, 350u);
    // B still talks to A meanwhile.
    std::vector<float> said;
    const auto back = Say(1, 100, &said);
    EXPECT_GT(BestCorrelation(said, back[0], kMaxLagSamples).second, kHeardCorrelation);
}

TEST_F(VoiceRoomE2E, APlayerOutsideTheMatchIsRefusedAtTheGatewayAndAtTheRoom) {
    StartMatch(2, "one_vs_one");
    // The process id keeps this device name apart from those of other runs. The user is properly
    // authenticated but has no seat in the match.
    const auto outsider =
        server::testing::AuthenticateDevice(*http_, "voice-outsider-" + std::to_string(::getpid()));
    const auto ticket = server::testing::CallRpc(*http_, outsider, "voice_ticket",
                                                 nlohmann::json{{"matchId", matchId_}}.dump());
    EXPECT_EQ(ticket.first, 404);
    const auto [url, token] = RoomToken(0, "all");
    const auto forgedTicket = http_->Post("/api/voice/token", "", R"({"ticket":"00ff"})");
    EXPECT_EQ(forgedTicket.Status, 403);

    VoiceRoom intruder(*engine_, voiceLoop_);
    RoomOptions options;
    // Trusting the server's certificate lets the TLS handshake succeed, so the error that comes
    // back is the room's 401 and not a certificate failure.
    options.trustAnchorFile = server_.Config().CertPath().string();
    // An invented token, a genuine one with a character appended, and an empty one. The same room
    // object makes all three attempts, so a refusal must leave it able to connect again.
    for (const std::string& wrong : {std::string("forged.token"), token + "x", std::string()}) {
        const auto connecting = intruder.Connect(url, wrong, options);
        ASSERT_TRUE(PumpUntil([&] { return connecting->IsDone(); }));
        EXPECT_TRUE(connecting->IsError());
        EXPECT_NE(connecting->Error().find("401"), std::string::npos) << connecting->Error();
    }
    EXPECT_FALSE(intruder.IsConnected());
}

TEST_F(VoiceRoomE2E, ASeatGivenUpLeavesTheRoomAndGetsNoMoreVoice) {
    // Four seats, so that the match goes on after one surrender and player 1's removal is not
    // simply the room closing for everyone.
    StartMatch(4, "four_player");
    Client& stays = JoinVoice(0);
    Client& leaves = JoinVoice(1);
    JoinVoice(2);
    ASSERT_TRUE(PumpUntil([&] { return stays.room->RemoteParticipants().size() == 2; }));
    // Both credentials have to be obtained while the seat is still held: a ticket not yet
    // exchanged, and below it a token not yet used to connect. Each is tried after the surrender.
    const auto spareTicket =
        server::testing::CallRpc(*http_, users_[1], "voice_ticket",
                                 nlohmann::json{{"matchId", matchId_}, {"scope", "all"}}.dump());
    ASSERT_EQ(spareTicket.first, 200);
    const auto [url, spareToken] = RoomToken(1, "all");

    sockets_[1]->SendMatch(matchId_, static_cast<int>(networking::OpCode::Surrender));
    // Waiting for the snapshot that marks player 1 as surrendered makes sure the server has
    // handled the message. The snapshot is JSON text inside the message's data field, hence the
    // second parse.
    ASSERT_TRUE(sockets_[0]->Wait([&](const nlohmann::json& m) {
        if (!m.contains("match_data") || m["match_data"]["opCode"] != 101) return false;
        const auto snapshot = nlohmann::json::parse(m["match_data"]["data"].get<std::string>());
        for (const auto& player : snapshot["players"]) {
            if (player["userId"] == users_[1].UserId) return player["surrendered"] == true;
        }
        return false;
    }));
    const auto stillHeard = [&] {
        for (RemoteParticipant* remote : stays.room->RemoteParticipants()) {
            if (remote->Identity() == users_[1].UserId) return true;
        }
        return false;
    };
    // Two separate effects are awaited: the others stop listing the player, and the player's own
    // room is disconnected. Player 2 stays, so one remote participant is left.
    ASSERT_TRUE(PumpUntil([&] { return !stillHeard() && !leaves.room->IsConnected(); }));
    EXPECT_EQ(stays.room->RemoteParticipants().size(), 1u);
    EXPECT_TRUE(stays.room->IsConnected());

    const auto oldTicket = http_->Post(
        "/api/voice/token", "", nlohmann::json{{"ticket", spareTicket.second["ticket"]}}.dump());
    EXPECT_EQ(oldTicket.Status, 403) << oldTicket.Body;
    const auto newTicket =
        server::testing::CallRpc(*http_, users_[1], "voice_ticket",
                                 nlohmann::json{{"matchId", matchId_}, {"scope", "all"}}.dump());
    EXPECT_EQ(newTicket.first, 403);
    EXPECT_EQ(newTicket.second["error"]["code"], "seat_given_up");
    VoiceRoom again(*engine_, voiceLoop_);
    RoomOptions options;
    options.trustAnchorFile = server_.Config().CertPath().string();
    const auto connecting = again.Connect(url, spareToken, options);
    ASSERT_TRUE(PumpUntil([&] { return connecting->IsDone(); }));
    EXPECT_NE(connecting->Error().find("401"), std::string::npos) << connecting->Error();
}

// A bare VoiceLink replaces the room client here so that control messages and the close can be
// recorded in the order they arrive.
TEST_F(VoiceRoomE2E, TheMatchEndSaysRoomEndedBeforeTheSocketCloses) {
    StartMatch(2, "one_vs_one");
    const auto [url, token] = RoomToken(0, "all");
    // What the control socket said, in order, ending with the close and its reason.
    struct Heard {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<std::string> said;
        bool connected = false;
    };
    // The callbacks hold shared ownership of the record, so one that runs late, after the test
    // body has returned, still finds it alive.
    auto heard = std::make_shared<Heard>();
    const auto note = [heard](std::string what) {
        std::lock_guard lock(heard->mutex);
        heard->said.push_back(std::move(what));
        heard->changed.notify_all();
    };
    VoiceLinkHandlers handlers;
    handlers.onControl = [note](const networking::VoiceRoomMessage& in) {
        note(in.type + " " + in.reason);
    };
    handlers.onClosed = [note](const std::string& reason) { note("closed " + reason); };
    const auto link = VoiceLink::Create(
        voiceLoop_, {url, token, server_.Config().CertPath().string(), nullptr}, handlers);
    // A failed connect leaves `connected` false, so the wait below runs its full 20 s and then
    // fails.
    link->Connect([heard](std::optional<std::string> error) {
        std::lock_guard lock(heard->mutex);
        heard->connected = !error;
        heard->changed.notify_all();
    });
    // `done` runs with the mutex held, so the predicates read the record without locking; one that
    // locked it again would deadlock. The result is false if the condition still fails at the
    // timeout.
    const auto waitFor = [&](const std::function<bool()>& done) {
        std::unique_lock lock(heard->mutex);
        return heard->changed.wait_for(lock, std::chrono::seconds(20), done);
    };
    ASSERT_TRUE(waitFor([&] { return heard->connected; }));

    // With two seats, one surrender ends the match.
    sockets_[1]->SendMatch(matchId_, static_cast<int>(networking::OpCode::Surrender));
    ASSERT_TRUE(
        waitFor([&] { return !heard->said.empty() && heard->said.back().starts_with("closed"); }));
    std::lock_guard lock(heard->mutex);
    // Guards the index below: with fewer than two entries, size() - 2 would wrap around.
    ASSERT_GE(heard->said.size(), 2u);
    EXPECT_EQ(heard->said[heard->said.size() - 2], "room_ended match_ended");
    EXPECT_EQ(heard->said.back(), "closed match ended");
    link->Close();
}

}  // namespace
}  // namespace velmora::voice::testing
