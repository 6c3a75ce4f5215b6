// The voice path's figures: mouth-to-ear delay on loopback through the real server, the
// client's CPU per active voice, and the server's forwarding capacity on one core.
#include <fmt/format.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <thread>

#include "base/base64.hpp"
#include "engine/engine.hpp"
#include "engine/headless/headless_backend.hpp"
#include "server/common/unix_time.hpp"
#include "server/voice/voice_rooms.hpp"
#include "tests/server/test_server.hpp"
#include "tests/voice/voice_match_fixture.hpp"
#include "voice/room/jitter_buffer.hpp"
#include "voice/room/microphone_processor.hpp"
#include "voice/room/opus_voice_codec.hpp"
#include "voice/room/voice_room.hpp"
#include "voice/wire/packet_cipher.hpp"

namespace {

using namespace velmora;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

// Counts only the calling thread's CPU time, in seconds. Sleep and the work of other threads are
// left out, so whatever is measured with it has to run on the calling thread.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Two players of a match on the voice-room library, through the real server on loopback;
// the audio devices are driven in 10 ms blocks on one clock, as a phone's are. The delay of
// each 320 ms window of a phrase is where its correlation with the input peaks.
void MouthToEar() {
    server::testing::TestServer server;
    server.Start();
    transport::IoLoop httpLoop(1);
    load::HttpClient http(server.Endpoint());
    std::vector<server::testing::TestUser> users;
    std::vector<std::unique_ptr<server::testing::TestSocket>> sockets;
    for (int i = 0; i < 2; ++i) {
        users.push_back(server::testing::AuthenticateDevice(
            http, fmt::format("voice-bench-{}-{}", ::getpid(), i)));
        sockets.push_back(std::make_unique<server::testing::TestSocket>(httpLoop, server.Endpoint(),
                                                                        users.back().Token));
    }
    const auto room = server::testing::CallRpc(http, users[0], "create_private_room",
                                               R"({"players":2,"mode":"one_vs_one"})")
                          .second;
    const std::string matchId = room.at("matchId");
    for (auto& socket : sockets) socket->Request("match_join", {{"matchId", matchId}});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    engine::Engine engine(std::make_unique<engine::HeadlessBackend>(64, 64));
    transport::IoLoop voiceLoop(1);
    engine::ScriptedVoiceAudio audio[2];
    std::unique_ptr<voice::VoiceRoom> rooms[2];
    std::unique_ptr<voice::MicrophoneSource> microphones[2];
    std::unique_ptr<voice::LocalAudioTrack> tracks[2];
    // Filled by the TrackSubscribed handlers below, one stream for each remote track. The streams
    // are built on the rooms' tracks and on the audio devices, so they are cleared before the
    // rooms are reset.
    std::vector<std::unique_ptr<voice::AudioStream>> streams;
    auto& output = engine.CreateNode("out").AddComponent<engine::VoiceAudioOutput>();
    // Runs engine frames on this thread until the condition holds, because the operations waited
    // for below are polled between frames. It gives up after 10 seconds and returns in either
    // case.
    const auto pump = [&](const std::function<bool()>& done) {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!done() && Clock::now() < deadline) {
            engine.RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    // Each player goes through the same steps in order: a ticket for the match, its exchange for a
    // URL and token, the connection, the published track, and only then the running microphone.
    for (int i = 0; i < 2; ++i) {
        const auto ticket = server::testing::CallRpc(http, users[i], "voice_ticket",
                                                     json{{"matchId", matchId}}.dump());
        const auto exchanged = json::parse(
            http.Post("/api/voice/token", "", json{{"ticket", ticket.second["ticket"]}}.dump())
                .Body);
        rooms[i] = std::make_unique<voice::VoiceRoom>(engine, voiceLoop);
        // Subscribed before Connect, so a track that is announced while the connection is being
        // made still gets its stream. What room i receives is played on device i.
        rooms[i]->TrackSubscribed.Subscribe([&, i](voice::RemoteAudioTrack& track,
                                                   voice::RemoteTrackPublication&,
                                                   voice::RemoteParticipant&) {
            streams.push_back(std::make_unique<voice::AudioStream>(audio[i], track, output));
        });
        voice::RoomOptions options;
        // The test server's own certificate file serves as the trust anchor for this connection.
        options.trustAnchorFile = server.Config().CertPath().string();
        auto connecting = rooms[i]->Connect(exchanged["url"], exchanged["token"], options);
        pump([&] { return connecting->IsDone(); });
        microphones[i] = std::make_unique<voice::MicrophoneSource>(audio[i], "mic");
        tracks[i] = std::make_unique<voice::LocalAudioTrack>("velmora-microphone", *microphones[i],
                                                             *rooms[i]);
        auto publishing = rooms[i]->GetLocalParticipant().PublishTrack(*tracks[i], {});
        pump([&] { return publishing->IsDone(); });
        microphones[i]->Start();
    }
    // Only player 0 is measured as a speaker; player 1 stays connected and published but muted,
    // and listens.
    tracks[1]->Mute();
    // Waits for both directions to have a stream and for both rooms to be on UDP, the path that
    // the printed result names.
    pump([&] {
        return streams.size() == 2 && rooms[0]->Path() == voice::VoicePath::Udp &&
               rooms[1]->Path() == voice::VoicePath::Udp;
    });

    // At 48 kHz, 480 samples are 10 ms, so 1000 blocks make 480,000 samples.
    constexpr int kBlock = 480;
    constexpr int kBlocks = 1000;  // 10 s
    const std::vector<float> phrase = voice::testing::Phrase(kBlock * kBlocks);
    std::vector<float> heard;
    auto next = Clock::now();
    for (int block = 0; block < kBlocks; ++block) {
        audio[0].Capture(
            std::span(phrase).subspan(static_cast<std::size_t>(block) * kBlock, kBlock));
        // Player 1's device is fed silence, so that its capture side keeps the same 10 ms rhythm
        // as its playback.
        audio[1].Capture(std::vector<float>(kBlock));
        const auto played = audio[1].Play(kBlock);
        // One block is captured and one played in every round, so the same index in phrase and
        // heard stands for the same block time. That is what lets a shift between the two be read
        // as a delay.
        heard.insert(heard.end(), played.begin(), played.end());
        audio[0].Play(kBlock);
        // The deadline advances from the previous deadline and not from the current time, so the
        // time spent in a round does not add up to a drift over the 10 seconds.
        next += std::chrono::milliseconds(10);
        engine.RunFrame();
        std::this_thread::sleep_until(next);
    }
    std::vector<double> delays;
    constexpr std::size_t kWindow = 48000 * 32 / 100;
    // The first window is skipped, and the last ends at least 24,000 samples (half a second)
    // before the end, so its delayed copy still lies within heard. With 480,000 samples and
    // windows of 15,360, starts 1 to 28 times the window fit.
    for (std::size_t start = kWindow; start + kWindow <= phrase.size() - 24000; start += kWindow) {
        const std::vector<float> in(phrase.begin() + start, phrase.begin() + start + kWindow);
        const std::vector<float> out(heard.begin() + start, heard.end());
        const auto [lag, correlation] = voice::testing::BestCorrelation(in, out, 9600);
        // A window that matches poorly has no meaningful lag and is left out, so the figures cover
        // recognised windows only. Dividing by 48 turns samples into milliseconds: a lag of 1920
        // is 40 ms.
        if (correlation > 0.6) delays.push_back(lag / 48.0);
    }
    std::sort(delays.begin(), delays.end());
    if (delays.empty()) {
        std::printf("mouth-to-ear: no window was heard\n");
    } else {
        std::printf(
            "mouth-to-ear on loopback (10 ms device blocks, UDP): median %.1f ms, min %.1f, max "
            "%.1f over %zu windows (goal: at most 60 ms median)\n",
            delays[delays.size() / 2], delays.front(), delays.back(), delays.size());
    }
    // Taken down from user to used: streams first, then each local track before the microphone and
    // the room it was built on. The loop given to the rooms stops last.
    streams.clear();
    for (int i = 0; i < 2; ++i) {
        tracks[i].reset();
        microphones[i].reset();
        rooms[i].reset();
    }
    voiceLoop.Stop();
}

// What one voice costs the client per 20 ms frame: sending (noise suppression and gain,
// Opus encoding, sealing) and receiving (opening, the jitter buffer and Opus decoding).
void ClientCpu() {
    constexpr int kFrames = 3000;
    const std::vector<float> phrase = voice::testing::Phrase(voice::kFrameSamples * kFrames);
    voice::MicrophoneProcessor processor;
    voice::OpusVoiceEncoder encoder(24000);
    voice::wire::PacketKey key{};
    // The same cipher seals and later opens, so both loops have to name the same direction, Down.
    voice::wire::PacketCipher cipher(key);
    std::vector<std::vector<std::uint8_t>> packets;
    std::vector<float> frame(voice::kFrameSamples);
    double start = ThreadCpuSeconds();
    for (int i = 0; i < kFrames; ++i) {
        std::copy(phrase.begin() + i * voice::kFrameSamples,
                  phrase.begin() + (i + 1) * voice::kFrameSamples, frame.begin());
        // Processing comes before encoding because the encoder reads the same frame buffer.
        processor.Process(frame);
        std::array<std::uint8_t, 400> opus{};
        const std::size_t size = encoder.Encode(frame, opus);
        voice::wire::PacketBuffer body{};
        // The timestamp counts samples, 960 for each 20 ms at 48 kHz: frame 2 carries 1920. The
        // sequence ends at 2999, so it does not wrap in 16 bits.
        const std::size_t bodySize = voice::wire::WriteMediaBody(
            {1, static_cast<std::uint16_t>(i), static_cast<std::uint32_t>(i * 960), true,
             std::span(opus.data(), size)},
            body);
        voice::wire::PacketBuffer packet{};
        // The packet counter starts at 1 and rises with every frame, so no value is used twice
        // under this key.
        const std::size_t packetSize =
            cipher.Seal({voice::wire::PacketKind::Media, 1, static_cast<std::uint64_t>(i + 1)},
                        voice::wire::Direction::Down, std::span(body.data(), bodySize), packet);
        // Kept for the receiving loop below. This copy, like the one out of the phrase, falls
        // within the timed sending part.
        packets.emplace_back(packet.begin(), packet.begin() + packetSize);
    }
    const double send = (ThreadCpuSeconds() - start) / kFrames;
    voice::JitterBuffer buffer;
    start = ThreadCpuSeconds();
    // Arrival times are computed from this one instant: packet i counts as received 20 * i ms
    // later, packet 50 after one second. The jitter buffer sees an even stream although the loop
    // runs without waiting.
    const auto now = Clock::now();
    for (int i = 0; i < kFrames; ++i) {
        voice::wire::PacketBuffer body{};
        const auto opened = cipher.Open(voice::wire::Direction::Down, packets[i], body);
        const auto media = voice::wire::ReadMediaBody(std::span(body.data(), *opened));
        buffer.Put(media->sequence, media->timestamp, media->opus, true,
                   now + std::chrono::milliseconds(20 * i));
        // One frame is taken for each packet put in, as in steady playback. The output overwrites
        // the sending loop's frame, which is no longer needed.
        buffer.Next(frame);
    }
    const double receive = (ThreadCpuSeconds() - start) / kFrames;
    // The times are seconds per frame, and a frame lasts 0.02 s: 200 us would be 0.0002 / 0.02, or
    // 1% of a core.
    std::printf(
        "client CPU per voice: sending %.0f us per 20 ms frame (%.2f%% of a core), receiving "
        "%.0f us (%.2f%% of a core per voice heard)\n",
        send * 1e6, send / 0.02 * 100, receive * 1e6, receive / 0.02 * 100);
}

// The forwarding unit on one thread: rooms of four, everyone talking (50 packets a second
// each, 60 Opus bytes), every copy really sent to a UDP socket on loopback.
void ServerCapacity() {
    // The target of every forwarded copy. Nothing reads from it, so once its receive buffer is
    // full the kernel drops further datagrams, while the sender still pays for each call.
    const int sink = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(sink, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // The socket was bound to port 0, which lets the system choose a free one; getsockname writes
    // the chosen port into address, where the send callback finds it.
    socklen_t length = sizeof address;
    ::getsockname(sink, reinterpret_cast<sockaddr*>(&address), &length);
    const int sender = ::socket(AF_INET, SOCK_DGRAM, 0);
    // The clock that the rooms see, captured by reference below. It moves only when the timed loop
    // advances it, so seconds of talk pass as fast as the CPU allows.
    auto now = Clock::now();
    server::VoiceRoomTokens tokens("0123456789abcdef0123456789abcdef");
    // The send callback ignores the peer and directs every copy to the sink, which keeps the cost
    // of a real system call in the figure. MSG_DONTWAIT keeps a full socket buffer from blocking
    // the loop.
    server::VoiceRooms rooms(
        tokens, {1e9, 1e9}, [](const server::VoiceRoomClaims&) { return true; },
        [&](const server::DatagramPeer&, std::span<const std::uint8_t> bytes) {
            ::sendto(sender, bytes.data(), bytes.size(), MSG_DONTWAIT,
                     reinterpret_cast<const sockaddr*>(&address), sizeof address);
        },
        [&] { return now; });
    // A client connection in memory: sent frames are stored, so the setup can read the welcome
    // from them, and closing does nothing.
    struct Link final : server::ClientLink {
        void Send(std::shared_ptr<const std::string> frame) override { frames.push_back(*frame); }
        void SendSoon(std::shared_ptr<const std::string> frame) override { Send(frame); }
        void Close(int, const std::string&) override {}
        void CloseAfterQueued(int, const std::string&) override {}
        std::vector<std::string> frames;
    };
    struct Speaker {
        Link link;
        std::uint64_t socket = 0;
        std::uint16_t id = 0;
        std::optional<voice::wire::PacketCipher> cipher;
        server::DatagramPeer peer;
        std::uint64_t counter = 0;
        std::uint16_t sequence = 0;
    };
    constexpr int kRooms = 200;
    // Held by pointer so that each speaker, and the link handed to rooms.Open, keeps its address
    // while the vector grows.
    std::vector<std::unique_ptr<Speaker>> speakers;
    const std::vector<std::uint8_t> opus(60, 0x5a);
    // Seals the speaker's next packet and advances its counters, so packets must be delivered in
    // the order they are made. Braced values are evaluated from left to right: the first packet
    // has sequence 0 and, after the increment, timestamp 960. The packet counter is raised before
    // use and starts at 1.
    const auto packetOf = [&](Speaker& speaker) {
        voice::wire::PacketBuffer body{};
        const std::size_t bodySize = voice::wire::WriteMediaBody(
            {speaker.id, speaker.sequence++, 960u * speaker.sequence, true, opus}, body);
        voice::wire::PacketBuffer packet{};
        const std::size_t size = speaker.cipher->Seal(
            {voice::wire::PacketKind::Media, speaker.id, ++speaker.counter},
            voice::wire::Direction::Up, std::span(body.data(), bodySize), packet);
        return std::vector<std::uint8_t>(packet.begin(), packet.begin() + size);
    };
    for (int r = 0; r < kRooms; ++r) {
        for (int p = 0; p < 4; ++p) {
            auto speaker = std::make_unique<Speaker>();
            // Four speakers share each match name: room 2, seat 3 is "u11" in "m2".
            speaker->socket =
                rooms.Open(speaker->link, {fmt::format("u{}", r * 4 + p), fmt::format("m{}", r),
                                           "all", p % 2, server::UnixNow() + 60});
            // The welcome must be the first frame on the link and must be there when Open returns.
            // It carries the participant number and the key with which this speaker seals.
            const json welcome = json::parse(speaker->link.frames.front());
            speaker->id = welcome["participant"].get<std::uint16_t>();
            const std::string key = *engine::Base64Decode(welcome["key"].get<std::string>());
            voice::wire::PacketKey bytes{};
            std::copy(key.begin(), key.end(), bytes.begin());
            speaker->cipher.emplace(bytes);
            // The participant number doubles as a port to tell the peers apart; nothing is sent to
            // it.
            speaker->peer.Port = static_cast<std::uint16_t>(speaker->id);
            // The track is published and the UDP path chosen before the speaker's first datagram.
            rooms.OnSocketFrame(speaker->socket, R"({"type":"publish","name":"m"})");
            rooms.OnSocketFrame(speaker->socket, R"({"type":"transport","path":"udp"})");
            speakers.push_back(std::move(speaker));
        }
    }
    // One untimed packet from every speaker, so that work done only for a peer's first datagram
    // stays out of the measurement.
    for (auto& speaker : speakers) rooms.OnDatagram(speaker->peer, packetOf(*speaker));
    // Packets are sealed beforehand, so only the server's work is timed.
    constexpr int kRounds = 250;  // 5 s of talk
    std::vector<std::vector<std::vector<std::uint8_t>>> rounds(kRounds);
    for (auto& round : rounds) {
        // Sealed round by round, in the order of the timed loop, so each speaker's counter and
        // sequence rise as its packets arrive. In all 250 * 800 = 200,000 packets are held in
        // memory.
        for (auto& speaker : speakers) round.push_back(packetOf(*speaker));
    }
    // Read after the first packets, so the difference below counts only the timed rounds. With 3
    // copies of each packet it would come to 600,000.
    const auto forwardedBefore = rooms.Counters().Forwarded;
    const double start = ThreadCpuSeconds();
    for (int round = 0; round < kRounds; ++round) {
        // One round stands for 20 ms of talk, in which every speaker delivers one packet.
        now += std::chrono::milliseconds(20);
        for (std::size_t i = 0; i < speakers.size(); ++i) {
            rooms.OnDatagram(speakers[i]->peer, rounds[round][i]);
        }
    }
    const double cpu = ThreadCpuSeconds() - start;
    const double talked = kRounds * 0.02;
    const auto forwarded = rooms.Counters().Forwarded - forwardedBefore;
    // The cost per incoming packet includes its outgoing copies. The room estimate printed below
    // divides room-seconds by CPU time: 200 rooms for 5 s in 2 s of CPU would give 500 rooms per
    // core.
    const double perPacket = cpu / (static_cast<double>(kRounds) * speakers.size());
    std::printf(
        "server forwarding on one core: %.1f us per packet in (3 copies out, sent with sendto), "
        "%llu copies in %.2f s of CPU for %.0f s of %d rooms talking: about %.0f four-player "
        "rooms with everyone talking per core\n",
        perPacket * 1e6, static_cast<unsigned long long>(forwarded), cpu, talked, kRooms,
        kRooms * talked / cpu);
    ::close(sink);
    ::close(sender);
}

}  // namespace

// The measurements share no state. The two that count CPU time on this thread run before the one
// that starts a server and works in real time.
int main() {
    ClientCpu();
    ServerCapacity();
    MouthToEar();
    return 0;
}
