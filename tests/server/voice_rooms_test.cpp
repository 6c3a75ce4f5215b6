/*
 * Drives the voice rooms directly, without a network: tokens are signed and authorized, a join
 * opens a recording link, and packets are handed in as datagrams or as socket frames. What the
 * rooms send comes back through the link's frames or the datagrams_ list, and the tests open the
 * sealed media with the receiver's own key to see who was heard. Control messages share the link
 * with media, so tests clear it before counting. Time for the rate limit is the hand-set now_,
 * while token expiry uses the real clock.
 */
#include "server/voice/voice_rooms.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>

#include "base/base64.hpp"
#include "protocol/voice_room_records.hpp"
#include "server/common/unix_time.hpp"
#include "voice/wire/packet_cipher.hpp"

namespace velmora::server {
namespace {

namespace wire = voice::wire;
using networking::VoiceRoomMessage;

constexpr std::string_view kSecret = "0123456789abcdef0123456789abcdef";

// A control socket as the forwarding unit sees it: what it was sent, and whether closed.
class RecordingLink : public ClientLink {
  public:
    void Send(std::shared_ptr<const std::string> frame) override { frames.push_back(*frame); }
    void SendSoon(std::shared_ptr<const std::string> frame) override { Send(frame); }
    // Drops what was queued, as an abrupt close loses unsent frames, whereas CloseAfterQueued
    // keeps it. A test that finds room_ended in the frames of a closed link thereby also shows
    // that the rooms closed it the second way.
    void Close(int code, const std::string& reason) override {
        frames.clear();
        closedWith = code;
        closedFor = reason;
    }
    void CloseAfterQueued(int code, const std::string& reason) override {
        closedWith = code;
        closedFor = reason;
    }
    std::deque<std::string> frames;
    int closedWith = 0;
    std::string closedFor;
};

// One client of a room: its link, the key of its welcome, and its own counters.
struct Client {
    RecordingLink link;
    std::uint64_t socket = 0;
    std::uint16_t id = 0;
    std::optional<wire::PacketCipher> cipher;
    // Raised before each seal, so the first packet carries 1 and no two packets of a client share
    // a number; a repeated number would be counted as replayed.
    std::uint64_t upCounter = 0;
    wire::ReplayWindow downWindow;
    DatagramPeer peer;

    // Picks JSON frames by their leading brace and leaves the queue as it is, so it can be called
    // again. HeardSpeakers empties the whole queue, control messages included, so read those
    // first.
    std::vector<VoiceRoomMessage> Control() {
        std::vector<VoiceRoomMessage> messages;
        for (const std::string& frame : link.frames) {
            if (frame.front() == '{') {
                messages.push_back(networking::ParseBody<VoiceRoomMessage>(frame));
            }
        }
        return messages;
    }
    // The media frames that arrived over the socket, opened with this client's key.
    std::vector<std::uint16_t> HeardSpeakers() {
        std::vector<std::uint16_t> speakers;
        for (const std::string& frame : link.frames) {
            if (frame.front() == '{') continue;
            const std::span bytes(reinterpret_cast<const std::uint8_t*>(frame.data()),
                                  frame.size());
            wire::PacketBuffer body{};
            // Opening with Direction::Down and this client's key proves the packet was sealed for
            // this receiver and not passed on as the speaker sent it.
            const auto size = cipher->Open(wire::Direction::Down, bytes, body);
            EXPECT_TRUE(size.has_value());
            const auto media = wire::ReadMediaBody(std::span(body.data(), *size));
            if (media) speakers.push_back(media->speaker);
        }
        link.frames.clear();
        return speakers;
    }
};

class VoiceRoomsTest : public ::testing::Test {
  protected:
    VoiceRoomsTest()
        : rooms_(
              tokens_, VoiceRoomLimits{60, 20},
              [this](const VoiceRoomClaims& claims) { return !ended_.contains(claims.MatchId); },
              [this](const DatagramPeer& to, std::span<const std::uint8_t> bytes) {
                  datagrams_.emplace_back(to, std::vector(bytes.begin(), bytes.end()));
              },
              [this] { return now_; }) {}

    std::string Token(const std::string& user, const std::string& scope, int team,
                      const std::string& match = "m_1") {
        return tokens_.Sign({user, match, scope, team, UnixNow() + 30});
    }

    // Admits a user, reads the key and id from the welcome, then publishes a microphone track. The
    // welcome is taken from the front of the link's queue, so this suits a user's first join only:
    // on a second call the old welcome could still be in front. Tests of a repeated join therefore
    // open a Client of their own.
    Client& Join(const std::string& user, const std::string& scope = "all", int team = 1) {
        Client& client = clients_[user];
        const auto claims = rooms_.Authorize("Bearer " + Token(user, scope, team));
        EXPECT_TRUE(claims);
        client.socket = rooms_.Open(client.link, *claims);
        const VoiceRoomMessage welcome =
            networking::ParseBody<VoiceRoomMessage>(client.link.frames.front());
        client.id = static_cast<std::uint16_t>(welcome.participant);
        const std::string key = *engine::Base64Decode(welcome.key);
        wire::PacketKey bytes{};
        std::copy(key.begin(), key.end(), bytes.begin());
        client.cipher.emplace(bytes);
        client.peer.Port = static_cast<std::uint16_t>(40000 + client.id);
        Control(client, R"({"type":"publish","name":"velmora-microphone","bitrate":24000})");
        return client;
    }

    void Control(Client& client, const std::string& text) {
        rooms_.OnSocketFrame(client.socket, text);
    }

    // Builds one sealed upward media packet. A speaker of 0 means the client itself; another value
    // is written inside the sealed body only, while the header keeps the client's id, which makes
    // a packet that speaks as someone else. The counter moves on even when the packet is never
    // handed in.
    std::vector<std::uint8_t> Media(Client& client, std::uint16_t speaker = 0,
                                    std::size_t opusBytes = 60) {
        const std::vector<std::uint8_t> opus(opusBytes, 0x5a);
        wire::PacketBuffer body{};
        const std::size_t bodySize =
            wire::WriteMediaBody({speaker ? speaker : client.id, 1, 960, true, opus}, body);
        wire::PacketBuffer packet{};
        const std::size_t size =
            client.cipher->Seal({wire::PacketKind::Media, client.id, ++client.upCounter},
                                wire::Direction::Up, std::span(body.data(), bodySize), packet);
        return {packet.begin(), packet.begin() + size};
    }

    // Enters by the UDP side, where the rooms get only a source address and the packet; Tunnel
    // enters with the same bytes by the control socket, where the socket handle tells who sent
    // them.
    void Datagram(Client& from, const std::vector<std::uint8_t>& packet) {
        rooms_.OnDatagram(from.peer, packet);
    }

    void Tunnel(Client& from, const std::vector<std::uint8_t>& packet) {
        rooms_.OnSocketFrame(
            from.socket,
            std::string_view(reinterpret_cast<const char*>(packet.data()), packet.size()));
    }

    void ClearAll() {
        for (auto& [user, client] : clients_) client.link.frames.clear();
    }

    // Order matters here: rooms_ takes tokens_ in its constructor and its callbacks read ended_,
    // now_ and datagrams_, so these are declared before it and outlive it.
    VoiceRoomTokens tokens_{kSecret};
    std::set<std::string> ended_;
    std::chrono::steady_clock::time_point now_{};
    std::vector<std::pair<DatagramPeer, std::vector<std::uint8_t>>> datagrams_;
    VoiceRooms rooms_;
    // A map keeps its nodes in place, so the references Join returns stay valid while more users
    // join.
    std::map<std::string, Client> clients_;
};

TEST_F(VoiceRoomsTest, AdmitsOnlyValidTokensForRunningMatches) {
    const VoiceRoomTokens otherServer{"another secret, thirty-two bytes long"};
    struct Case {
        std::string authorization;
        bool admitted;
    };
    const std::vector<Case> cases = {
        {"Bearer " + Token("u_a", "all", 1), true},
        {Token("u_a", "all", 1), false},
        {"Bearer " + otherServer.Sign({"u_a", "m_1", "all", 1, UnixNow() + 30}), false},
        {"Bearer " + tokens_.Sign({"u_a", "m_1", "all", 1, UnixNow() - 1}), false},
        {"Bearer " + Token("u_a", "all", 1, "m_ended"), false},
        {"Bearer " + Token("u_a", "all", 1) + "x", false},
        {"Bearer ", false},
    };
    // The callback looks in this set when Authorize runs, not when a token is signed, so adding
    // the match after the cases are built still turns its token away.
    ended_.insert("m_ended");
    for (const Case& c : cases) {
        EXPECT_EQ(rooms_.Authorize(c.authorization).has_value(), c.admitted) << c.authorization;
    }
}

TEST_F(VoiceRoomsTest, WelcomesWithAFreshKeyAndTellsTheOthers) {
    Client& a = Join("u_a");
    Client& b = Join("u_b");
    const auto bSees = b.Control();
    ASSERT_GE(bSees.size(), 2u);
    EXPECT_EQ(bSees[0].type, "welcome");
    EXPECT_EQ(bSees[1].type, "participants");
    ASSERT_EQ(bSees[1].participants.size(), 1u);
    EXPECT_EQ(bSees[1].participants[0].identity, "u_a");
    ASSERT_EQ(bSees[1].participants[0].tracks.size(), 1u);
    EXPECT_EQ(bSees[1].participants[0].tracks[0].name, "velmora-microphone");
    // A's first three messages come from its own join and publish, the last two from B's; the
    // order of this list is part of what is checked.
    std::vector<std::string> aSees;
    for (const auto& m : a.Control()) aSees.push_back(m.type);
    EXPECT_EQ(aSees, (std::vector<std::string>{"welcome", "participants", "published",
                                               "participant_joined", "track_published"}));
    EXPECT_NE(a.Control()[0].key, b.Control()[0].key);
}

TEST_F(VoiceRoomsTest, ForwardsSealedForEachReceiverOverTheirPath) {
    Client& a = Join("u_a");
    Client& b = Join("u_b");
    Client& c = Join("u_c");
    ClearAll();
    Tunnel(a, Media(a));
    EXPECT_EQ(b.HeardSpeakers(), std::vector<std::uint16_t>{a.id});
    EXPECT_EQ(c.HeardSpeakers(), std::vector<std::uint16_t>{a.id});
    EXPECT_TRUE(a.HeardSpeakers().empty());

    // B moves to UDP: its address is learnt from its own packet, then its media goes there.
    Datagram(b, Media(b));
    Control(b, R"({"type":"transport","path":"udp"})");
    datagrams_.clear();
    Datagram(a, Media(a));
    ASSERT_EQ(datagrams_.size(), 1u);
    EXPECT_EQ(datagrams_[0].first, b.peer);
    EXPECT_EQ(c.HeardSpeakers(), (std::vector<std::uint16_t>{b.id, a.id}));
    // Forwarded counts receivers, not packets: three packets that go to two others each make 6.
    EXPECT_EQ(rooms_.Counters().Forwarded, 6u);
}

// Red and yellow hold team-scoped tokens, green and blue tokens for all, yet voice is cut both
// ways: neither side hears the other, and a latecomer of team 2 is not even told of team 1.
TEST_F(VoiceRoomsTest, TeamScopeKeepsVoiceInsideTheTeam) {
    Client& red = Join("u_red", "team", 1);
    Client& yellow = Join("u_yellow", "team", 1);
    Client& green = Join("u_green", "all", 2);
    Client& blue = Join("u_blue", "all", 2);
    ClearAll();
    for (Client* speaker : {&red, &yellow, &green, &blue}) Tunnel(*speaker, Media(*speaker));
    EXPECT_EQ(red.HeardSpeakers(), std::vector<std::uint16_t>{yellow.id});
    EXPECT_EQ(yellow.HeardSpeakers(), std::vector<std::uint16_t>{red.id});
    EXPECT_EQ(green.HeardSpeakers(), std::vector<std::uint16_t>{blue.id});
    EXPECT_EQ(blue.HeardSpeakers(), std::vector<std::uint16_t>{green.id});
    std::set<std::string> listed;
    const auto latecomerSees = Join("u_latecomer", "all", 2).Control();
    for (const auto& p : latecomerSees[1].participants) {
        listed.insert(p.identity);
    }
    EXPECT_EQ(listed, (std::set<std::string>{"u_green", "u_blue"}));
}

TEST_F(VoiceRoomsTest, MutedOrUnsubscribedTracksAreNotForwarded) {
    Client& a = Join("u_a");
    Client& b = Join("u_b");
    Client& c = Join("u_c");
    Control(a, R"({"type":"mute","track":"TR_)" + std::to_string(a.id) + R"(","muted":true})");
    ClearAll();
    Tunnel(a, Media(a));
    EXPECT_TRUE(b.HeardSpeakers().empty());
    // One packet with two possible listeners adds one, so this counts packets and not receivers.
    EXPECT_EQ(rooms_.Counters().Muted, 1u);
    // The mute is lifted first, so that only B's own choice can keep A's voice from B; C, still
    // subscribed, shows the packet got through.
    Control(a, R"({"type":"mute","track":"TR_)" + std::to_string(a.id) + R"(","muted":false})");
    Control(b,
            R"({"type":"subscribe","track":"TR_)" + std::to_string(a.id) + R"(","enabled":false})");
    ClearAll();
    Tunnel(a, Media(a));
    EXPECT_TRUE(b.HeardSpeakers().empty());
    EXPECT_EQ(c.HeardSpeakers(), std::vector<std::uint16_t>{a.id});
}

TEST_F(VoiceRoomsTest, BadPacketsAreDroppedAndCountedWhileOthersGoOn) {
    Client& a = Join("u_a");
    Client& b = Join("u_b");
    Client& mallory = Join("u_mallory");
    ClearAll();
    const auto good = Media(a);
    Datagram(a, good);
    Datagram(a, good);  // replayed
    auto forged = Media(a);
    forged[20] ^= 1;
    Datagram(a, forged);
    // Mallory seals with her own key but names A's link: the tag fails with A's key.
    auto stolen = Media(mallory);
    // Bytes 2 and 3 hold the participant id, high byte first: id 258 would be written as 1 and 2.
    stolen[2] = static_cast<std::uint8_t>(a.id >> 8);
    stolen[3] = static_cast<std::uint8_t>(a.id);
    Datagram(mallory, stolen);
    Datagram(mallory, Media(mallory, a.id));         // speaks as A under her own link
    Datagram(a, Media(a, 0, wire::kMaxBodyBytes));   // too long to seal: nothing sent
    Datagram(a, std::vector<std::uint8_t>(600, 1));  // oversized
    Datagram(a, std::vector<std::uint8_t>(10, 1));   // malformed
    auto unknown = Media(a);
    // Changing the high byte turns, for example, id 3 into 0x7f03, or 32515, an id nobody in this
    // room holds.
    unknown[2] = 0x7f;
    Datagram(a, unknown);
    Tunnel(mallory, Media(a));  // A's packet on Mallory's socket
    // Nine bad packets went in and 1 + 2 + 3 + 1 + 2 is nine, so each is counted once and under
    // one reason. The two forged ones are the flipped byte and Mallory's relabelled packet.
    const VoiceCounters& counters = rooms_.Counters();
    EXPECT_EQ(counters.Replayed, 1u);
    EXPECT_EQ(counters.Forged, 2u);
    EXPECT_EQ(counters.Malformed, 3u);
    EXPECT_EQ(counters.Oversized, 1u);
    EXPECT_EQ(counters.Unknown, 2u);
    const auto speakers = b.HeardSpeakers();
    EXPECT_EQ(speakers, std::vector<std::uint16_t>{a.id});
    Datagram(a, Media(a));
    EXPECT_EQ(b.HeardSpeakers(), std::vector<std::uint16_t>{a.id});
}

TEST_F(VoiceRoomsTest, AFloodIsCutToTheRateAndTheRoomGoesOn) {
    Client& a = Join("u_a");
    Client& b = Join("u_b");
    Client& c = Join("u_c");
    ClearAll();
    // The clock stands still, so only the burst of 20 from the limits gets through and 200 - 20 =
    // 180 are cut. A's spent allowance does not count against C, whose packet is still heard.
    for (int i = 0; i < 200; ++i) Datagram(a, Media(a));
    EXPECT_EQ(rooms_.Counters().Flooded, 180u);
    EXPECT_EQ(b.HeardSpeakers().size(), 20u);
    Datagram(c, Media(c));
    EXPECT_EQ(b.HeardSpeakers(), std::vector<std::uint16_t>{c.id});
    now_ += std::chrono::seconds(1);
    for (int i = 0; i < 20; ++i) Datagram(a, Media(a));
    EXPECT_EQ(rooms_.Counters().Flooded, 180u);
}

TEST_F(VoiceRoomsTest, ProbesAreAnsweredOnTheirOwnPath) {
    Client& a = Join("u_a");
    ClearAll();
    wire::PacketBuffer packet{};
    std::array<std::uint8_t, wire::kProbeBodyBytes> clock{};
    wire::WriteProbeClock(123456, clock);
    const std::size_t size = a.cipher->Seal({wire::PacketKind::Probe, a.id, ++a.upCounter},
                                            wire::Direction::Up, clock, packet);
    // A has sent no transport message here, yet the answer comes back as a datagram, since the
    // probe came as one.
    rooms_.OnDatagram(a.peer, std::span(packet.data(), size));
    ASSERT_EQ(datagrams_.size(), 1u);
    EXPECT_EQ(datagrams_[0].first, a.peer);
    wire::PacketBuffer body{};
    const auto opened = a.cipher->Open(wire::Direction::Down, datagrams_[0].second, body);
    ASSERT_TRUE(opened);
    EXPECT_EQ(wire::ReadHeader(datagrams_[0].second)->kind, wire::PacketKind::ProbeAnswer);
    EXPECT_EQ(wire::ReadProbeClock(std::span(body.data(), *opened)), 123456u);
}

TEST_F(VoiceRoomsTest, TheRoomEndsWithItsMatch) {
    Client& a = Join("u_a");
    Client& b = Join("u_b");
    ClearAll();
    rooms_.EndMatch("m_1");
    for (Client* client : {&a, &b}) {
        const auto told = client->Control();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].type, "room_ended");
        EXPECT_EQ(told[0].reason, "match_ended");
        EXPECT_EQ(client->link.closedWith, 1000);
        EXPECT_EQ(client->link.closedFor, "match ended");
    }
    EXPECT_EQ(rooms_.ParticipantCount(), 0u);
    // The client still has its key and id, but the rooms no longer know the id, so its packet
    // counts as unknown.
    Datagram(a, Media(a));
    EXPECT_EQ(rooms_.Counters().Unknown, 1u);
    rooms_.Close(a.socket);
}

TEST_F(VoiceRoomsTest, AJoinAgainReplacesTheEarlierParticipant) {
    Client& a = Join("u_a");
    Client& b = Join("u_b");
    const std::uint16_t oldId = a.id;
    b.link.frames.clear();
    RecordingLink& oldLink = a.link;
    Client again;
    const auto claims = rooms_.Authorize("Bearer " + Token("u_a", "all", 1));
    again.socket = rooms_.Open(again.link, *claims);
    EXPECT_EQ(oldLink.closedWith, 1000);
    EXPECT_EQ(rooms_.ParticipantCount(), 2u);
    const auto told = b.Control();
    ASSERT_GE(told.size(), 2u);
    // Others learn of the track before its owner goes, so a client can drop the track while it
    // still knows the participant.
    EXPECT_EQ(told[0].type, "track_unpublished");
    EXPECT_EQ(told[1].type, "participant_left");
    EXPECT_EQ(told[1].participant, oldId);
}

TEST_F(VoiceRoomsTest, ASeatGivenUpLeavesTheRoomWhileTheOthersGoOn) {
    Client& a = Join("u_a");
    Client& b = Join("u_b");
    Client& c = Join("u_c");
    const std::uint16_t leaver = b.id;
    ClearAll();
    rooms_.EndSeat("m_1", "u_b");
    const auto bTold = b.Control();
    ASSERT_EQ(bTold.size(), 1u);
    EXPECT_EQ(bTold[0].reason, "seat_given_up");
    EXPECT_EQ(b.link.closedWith, 1000);
    for (Client* other : {&a, &c}) {
        const auto told = other->Control();
        ASSERT_EQ(told.size(), 2u);
        EXPECT_EQ(told[0].type, "track_unpublished");
        EXPECT_EQ(told[1].type, "participant_left");
        EXPECT_EQ(told[1].participant, leaver);
        EXPECT_EQ(other->link.closedWith, 0);
    }
    Datagram(b, Media(b));
    EXPECT_EQ(rooms_.Counters().Unknown, 1u);
    Datagram(a, Media(a));
    EXPECT_EQ(c.HeardSpeakers(), std::vector<std::uint16_t>{a.id});
    rooms_.Close(b.socket);
}

// A room token is not spent by its use: within its 30 s it admits again, and the new join
// replaces the live participant of that user, as a join with any other token of theirs would.
TEST_F(VoiceRoomsTest, TheSameRoomTokenAgainReplacesTheLiveParticipant) {
    const std::string token = "Bearer " + Token("u_a", "all", 1);
    Client first;
    first.socket = rooms_.Open(first.link, *rooms_.Authorize(token));
    Client& b = Join("u_b");
    b.link.frames.clear();
    const auto claims = rooms_.Authorize(token);
    ASSERT_TRUE(claims);
    Client second;
    second.socket = rooms_.Open(second.link, *claims);
    EXPECT_EQ(first.link.closedWith, 1000);
    EXPECT_EQ(first.link.closedFor, "replaced");
    EXPECT_EQ(second.link.closedWith, 0);
    EXPECT_EQ(rooms_.ParticipantCount(), 2u);
    std::vector<std::string> told;
    for (const auto& m : b.Control()) told.push_back(m.type);
    // The first client was opened without Join and published nothing, so no track_unpublished
    // comes before participant_left here.
    EXPECT_EQ(told, (std::vector<std::string>{"participant_left", "participant_joined"}));
}

}  // namespace
}  // namespace velmora::server
