/*
 * Admits players to per-match voice rooms, relays their control messages and forwards their audio
 * packets. Open files a participant in three linked tables, by id, by socket and by match, and
 * Remove takes them out of all three, so the tables must change together. Packets arrive as
 * datagrams or inside socket frames and meet in HandlePacket; accepted media goes through Forward
 * to SendPacket, which seals a copy for each receiver. Audience decides who hears whom, for audio
 * and announcements alike. Open does not check its claims, so Authorize has to come first.
 */
#include "server/voice/voice_rooms.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <unordered_set>

#include "base/base64.hpp"
#include "base/secure_random.hpp"
#include "protocol/voice_room_records.hpp"
#include "server/common/unix_time.hpp"
#include "voice/wire/packet_cipher.hpp"

namespace velmora::server {
namespace {

namespace wire = voice::wire;
namespace message = networking::voice_message;
using networking::VoiceRoomMessage;

constexpr std::string_view kTrackPrefix = "TR_";

// Derives the name from the participant id, 7 giving "TR_7", so a participant has at most one
// track and no table of tracks is needed.
std::string TrackId(std::uint16_t participant) {
    return std::string(kTrackPrefix) + std::to_string(participant);
}

// The inverse of TrackId for names sent by clients: "TR_7" gives 7, while "TR_", "TR_7a" and
// "TR_70000" give nothing. Leading zeros pass, so "TR_007" gives 7 too.
std::optional<std::uint16_t> ParticipantOfTrack(std::string_view track) {
    if (track.substr(0, kTrackPrefix.size()) != kTrackPrefix) return std::nullopt;
    const std::string digits(track.substr(kTrackPrefix.size()));
    // Five digits keep the number at or below 99999, so std::stoi cannot throw.
    if (digits.empty() || digits.size() > 5 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const int id = std::stoi(digits);
    // Five digits can still exceed 16 bits: without this check the cast would turn 70000 into
    // 4464.
    if (id < 1 || id > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(id);
}

std::string Body(VoiceRoomMessage value) {
    return networking::ToBody(value);
}

}  // namespace

// One admitted control socket and its audio state. The cipher is built from the key Open draws, so
// a user who rejoins starts with a new key, counter and replay window.
struct VoiceRooms::Participant {
    Participant(const wire::PacketKey& key) : cipher(key) {}

    std::uint16_t id = 0;
    std::uint64_t socket = 0;
    // Not owned. Sends go through it until Remove runs, so the link has to outlive this entry.
    ClientLink* link = nullptr;
    VoiceRoomClaims claims;
    wire::PacketCipher cipher;
    wire::ReplayWindow window;
    // Raised before each packet is sealed: the first carries 1, and the numbers rise from there.
    std::uint64_t downCounter = 0;
    // Sender of the latest accepted datagram; empty until one has passed the checks up to the rate
    // limit in HandlePacket.
    std::optional<DatagramPeer> udpPeer;
    bool wantsUdp = false;
    bool published = false;
    bool muted = false;
    std::string trackName;
    // Speakers this participant switched off. An id not listed counts as subscribed, so newcomers
    // are heard without a request.
    std::unordered_set<std::uint16_t> unsubscribed;
    double tokens = 0;
    std::chrono::steady_clock::time_point refilled{};
};

// Keeps a reference to `tokens`, which must outlive this object.
VoiceRooms::VoiceRooms(const VoiceRoomTokens& tokens, VoiceRoomLimits limits, SeatCheck seated,
                       SendDatagram sendDatagram, Clock clock)
    : tokens_(tokens),
      limits_(limits),
      seated_(std::move(seated)),
      sendDatagram_(std::move(sendDatagram)),
      clock_(std::move(clock)) {}

// Defined here because destroying the participant map needs the complete Participant type, which
// the header merely declares.
VoiceRooms::~VoiceRooms() = default;

std::optional<VoiceRoomClaims> VoiceRooms::Authorize(std::string_view authorization) const {
    constexpr std::string_view kBearer = "Bearer ";
    if (authorization.substr(0, kBearer.size()) != kBearer) return std::nullopt;
    auto claims = tokens_.Verify(authorization.substr(kBearer.size()), UnixNow());
    // The seat is checked besides the token, since a token can still be unexpired after its user
    // gave up the seat or the match ended.
    if (!claims || !seated_(*claims)) return std::nullopt;
    return claims;
}

// Counts on from the last id given out and skips those in use; after 65535 comes 1. Zero is left
// out because HandlePacket reads a socket link of 0 as a packet that came by datagram.
std::uint16_t VoiceRooms::NextId() {
    do {
        lastId_ = static_cast<std::uint16_t>(lastId_ == 65535 ? 1 : lastId_ + 1);
    } while (participants_.contains(lastId_));
    return lastId_;
}

// Both hear each other only when neither keeps to their team, or they share one.
std::vector<VoiceRooms::Participant*> VoiceRooms::Audience(const Participant& of) {
    std::vector<Participant*> audience;
    for (const std::uint16_t id : rooms_[of.claims.MatchId]) {
        Participant& other = *participants_.at(id);
        if (other.id == of.id) continue;
        const bool teamOnly = of.claims.Scope == "team" || other.claims.Scope == "team";
        if (!teamOnly || of.claims.Team == other.claims.Team) audience.push_back(&other);
    }
    return audience;
}

// Replaces any earlier socket of the same user in this match, registers the new one, then sends it
// the welcome and the list of others before they hear of it. The returned id is what OnSocketFrame
// and Close expect.
std::uint64_t VoiceRooms::Open(ClientLink& link, const VoiceRoomClaims& claims) {
    auto& room = rooms_[claims.MatchId];
    // Walks a copy, because Remove erases from the room's own vector.
    for (const std::uint16_t id : std::vector(room)) {
        Participant& earlier = *participants_.at(id);
        if (earlier.claims.UserId != claims.UserId) continue;
        // Fetched before Remove destroys the participant that holds the pointer.
        ClientLink* old = earlier.link;
        Remove(id, true);
        old->Close(1000, "replaced");
    }
    wire::PacketKey key{};
    engine::FillSecureRandom(key);
    auto participant = std::make_unique<Participant>(key);
    Participant& self = *participant;
    self.id = NextId();
    self.socket = nextSocket_++;
    self.link = &link;
    self.claims = claims;
    self.tokens = limits_.PacketBurst;
    self.refilled = clock_();
    participants_.emplace(self.id, std::move(participant));
    bySocket_.emplace(self.socket, self.id);
    // Looked up again instead of using `room`: if the replaced socket was alone there, Remove
    // erased the map entry and the reference no longer points at anything.
    rooms_[claims.MatchId].push_back(self.id);

    // Goes first because it carries the id and key the client needs for its packets.
    SendControl(self, Body({.type = std::string(message::kWelcome),
                            .participant = self.id,
                            .identity = claims.UserId,
                            .key = engine::Base64Encode(std::string_view(
                                reinterpret_cast<const char*>(key.data()), key.size())),
                            .udpPort = udpPort_,
                            .scope = claims.Scope}));
    VoiceRoomMessage list{.type = std::string(message::kParticipants)};
    for (Participant* other : Audience(self)) {
        networking::VoiceParticipantSnapshot entry{other->id, other->claims.UserId, {}};
        if (other->published) {
            entry.tracks.push_back({TrackId(other->id), other->trackName, other->muted});
        }
        list.participants.push_back(std::move(entry));
    }
    SendControl(self, Body(std::move(list)));
    Tell(self, Body({.type = std::string(message::kParticipantJoined),
                     .participant = self.id,
                     .identity = claims.UserId}));
    spdlog::info("event=voice_join match={} user={} participant={} scope={}", claims.MatchId,
                 claims.UserId, self.id, claims.Scope);
    return self.socket;
}

void VoiceRooms::SendControl(Participant& to, const std::string& body) {
    to.link->Send(std::make_shared<const std::string>(body));
}

// Sends to those who can hear `about`, not to `about` itself; the links share one copy of the
// text.
void VoiceRooms::Tell(Participant& about, const std::string& body) {
    auto shared = std::make_shared<const std::string>(body);
    for (Participant* other : Audience(about)) other->link->Send(shared);
}

// Frames of a socket already removed are dropped, and the empty check must come before front() is
// read.
void VoiceRooms::OnSocketFrame(std::uint64_t socketId, std::string_view frame) {
    const auto found = bySocket_.find(socketId);
    if (found == bySocket_.end() || frame.empty()) return;
    Participant& participant = *participants_.at(found->second);
    // A leading '{' marks a JSON control message; anything else is handled as a packet.
    if (frame.front() == '{') return HandleControl(participant, frame);
    HandlePacket(std::span(reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size()),
                 nullptr, participant.id);
}

// Applies one control message. Text that does not parse is answered with an error, and both the
// participant's state and the socket stay as they were.
void VoiceRooms::HandleControl(Participant& self, std::string_view text) {
    VoiceRoomMessage in;
    try {
        in = networking::ParseBody<VoiceRoomMessage>(text);
    } catch (const std::exception&) {
        return SendControl(self, Body({.type = std::string(message::kError),
                                       .code = "bad_message",
                                       .message = "The message is not a voice room message."}));
    }
    const auto refuse = [&](const char* code, const char* why) {
        SendControl(self,
                    Body({.type = std::string(message::kError), .code = code, .message = why}));
    };
    const bool ownTrack = in.track == TrackId(self.id);
    if (in.type == message::kPublish) {
        // Publishing again is allowed: it replaces the name and lifts a mute.
        self.published = true;
        self.muted = false;
        self.trackName = in.name;
        SendControl(self,
                    Body({.type = std::string(message::kPublished), .track = TrackId(self.id)}));
        Tell(self, Body({.type = std::string(message::kTrackPublished),
                         .participant = self.id,
                         .identity = self.claims.UserId,
                         .track = TrackId(self.id),
                         .name = self.trackName}));
    } else if (in.type == message::kUnpublish || in.type == message::kMute) {
        if (!ownTrack || !self.published)
            return refuse("not_your_track", "No such track of yours.");
        const bool unpublish = in.type == message::kUnpublish;
        if (unpublish)
            self.published = false;
        else
            self.muted = in.muted;
        Tell(self, Body({.type = std::string(unpublish ? message::kTrackUnpublished
                                                       : message::kTrackMuted),
                         .participant = self.id,
                         .identity = self.claims.UserId,
                         .track = in.track,
                         .muted = self.muted}));
    } else if (in.type == message::kSubscribe) {
        // Checks the form of the name, not whether that speaker is in the room. The choice takes
        // effect in Forward.
        const auto speaker = ParticipantOfTrack(in.track);
        if (!speaker) return refuse("unknown_track", "No such track.");
        if (in.enabled)
            self.unsubscribed.erase(*speaker);
        else
            self.unsubscribed.insert(*speaker);
    } else if (in.type == message::kTransport) {
        // A wish, not yet a route: Forward keeps to the socket until an accepted datagram has set
        // udpPeer.
        self.wantsUdp = in.path == message::kPathUdp;
    } else {
        refuse("unknown_type", "Unknown voice room message.");
    }
}

void VoiceRooms::OnDatagram(const DatagramPeer& from, std::span<const std::uint8_t> packet) {
    HandlePacket(packet, &from, 0);
}

// The checks of docs/voice.md section 4, in order; a tunnelled packet must also carry the
// link of its own socket.
void VoiceRooms::HandlePacket(std::span<const std::uint8_t> packet, const DatagramPeer* from,
                              std::uint16_t socketLink) {
    if (packet.size() > wire::kMaxPacketBytes) return void(++counters_.Oversized);
    const auto header = wire::ReadHeader(packet);
    if (!header || header->kind == wire::PacketKind::ProbeAnswer) {
        return void(++counters_.Malformed);
    }
    const auto found = participants_.find(header->link);
    if (found == participants_.end() || (socketLink != 0 && socketLink != header->link)) {
        return void(++counters_.Unknown);
    }
    Participant& speaker = *found->second;
    wire::PacketBuffer body{};
    // The header's link merely picks the key to try. A packet that key does not open leaves the
    // participant's state untouched.
    const auto size = speaker.cipher.Open(wire::Direction::Up, packet, body);
    if (!size) return void(++counters_.Forged);
    // Tested after opening, so a forged packet cannot use up a counter and get the genuine one
    // refused.
    if (!speaker.window.IsFresh(header->counter)) return void(++counters_.Replayed);
    speaker.window.Accept(header->counter);
    const auto now = clock_();
    const double elapsed = std::chrono::duration<double>(now - speaker.refilled).count();
    speaker.refilled = now;
    // Refills by elapsed time up to the burst. With the default limits, 5 tokens and 0.1 s give
    // min(20, 5 + 6) = 11, and 10 remain after this packet.
    speaker.tokens =
        std::min(limits_.PacketBurst, speaker.tokens + elapsed * limits_.PacketsPerSecond);
    if (speaker.tokens < 1) return void(++counters_.Flooded);
    speaker.tokens -= 1;
    // Updated by each datagram that gets this far, so a client whose address changes is followed.
    if (from) speaker.udpPeer = *from;
    const std::span<const std::uint8_t> plain(body.data(), *size);
    // Echoed by the path it came on, a null `from` meaning the socket, whether or not a track is
    // published.
    if (header->kind == wire::PacketKind::Probe) {
        return SendPacket(speaker, static_cast<std::uint8_t>(wire::PacketKind::ProbeAnswer), plain,
                          from);
    }
    const auto frame = wire::ReadMediaBody(plain);
    // Receivers get this body unchanged, so the speaker id inside must match the key's owner, or
    // one participant could speak under another's id.
    if (!frame || frame->speaker != speaker.id) return void(++counters_.Malformed);
    if (!speaker.published || speaker.muted) return void(++counters_.Muted);
    Forward(speaker, plain);
}

void VoiceRooms::Forward(Participant& speaker, std::span<const std::uint8_t> body) {
    for (Participant* receiver : Audience(speaker)) {
        if (receiver->unsubscribed.contains(speaker.id)) continue;
        // Needs both the receiver's wish and a known address; a null pointer makes SendPacket use
        // the socket.
        const DatagramPeer* udp =
            receiver->wantsUdp && receiver->udpPeer ? &*receiver->udpPeer : nullptr;
        SendPacket(*receiver, static_cast<std::uint8_t>(wire::PacketKind::Media), body, udp);
        ++counters_.Forwarded;
    }
}

void VoiceRooms::SendPacket(Participant& receiver, std::uint8_t kind,
                            std::span<const std::uint8_t> body, const DatagramPeer* viaUdp) {
    wire::PacketBuffer out{};
    // Each receiver has its own key and counter, so the same body is sealed anew. A failed seal
    // sends nothing but still uses up a counter.
    const std::size_t size = receiver.cipher.Seal(
        {static_cast<wire::PacketKind>(kind), receiver.id, ++receiver.downCounter},
        wire::Direction::Down, body, out);
    if (size == 0) return;
    if (viaUdp) return sendDatagram_(*viaUdp, std::span(out.data(), size));
    receiver.link->Send(
        std::make_shared<const std::string>(reinterpret_cast<const char*>(out.data()), size));
}

void VoiceRooms::Remove(std::uint16_t id, bool notify) {
    const auto found = participants_.find(id);
    if (found == participants_.end()) return;
    Participant& self = *found->second;
    // Announced while the participant is still registered, as the messages are built from its
    // entry; the track goes before its owner does.
    if (notify) {
        if (self.published) {
            Tell(self, Body({.type = std::string(message::kTrackUnpublished),
                             .participant = self.id,
                             .identity = self.claims.UserId,
                             .track = TrackId(self.id)}));
        }
        Tell(self, Body({.type = std::string(message::kParticipantLeft),
                         .participant = self.id,
                         .identity = self.claims.UserId}));
    }
    auto& room = rooms_[self.claims.MatchId];
    std::erase(room, id);
    if (room.empty()) rooms_.erase(self.claims.MatchId);
    bySocket_.erase(self.socket);
    // Comes last because `self` lives in this entry and the lines above still read its match and
    // socket.
    participants_.erase(found);
}

// Does nothing for a socket that was already replaced or dismissed, so a late close cannot remove
// the user's newer socket.
void VoiceRooms::Close(std::uint64_t socketId) {
    const auto found = bySocket_.find(socketId);
    if (found != bySocket_.end()) Remove(found->second, true);
}

// The participant's last word is `room_ended`; its socket closes once that is written.
void VoiceRooms::Dismiss(std::uint16_t id, bool notify, std::string_view reason,
                         const std::string& closeReason) {
    // Saved first, since Remove destroys the participant but not its link.
    ClientLink* link = participants_.at(id)->link;
    Remove(id, notify);
    link->Send(std::make_shared<const std::string>(
        Body({.type = std::string(message::kRoomEnded), .reason = std::string(reason)})));
    link->CloseAfterQueued(1000, closeReason);
}

void VoiceRooms::EndMatch(const std::string& matchId) {
    const auto room = rooms_.find(matchId);
    if (room == rooms_.end()) return;
    // A copy again: Dismiss shrinks the room and, with the last participant, erases the entry
    // `room` points to.
    for (const std::uint16_t id : std::vector(room->second)) {
        // No leave announcements, because everyone in the room gets `room_ended` themselves.
        Dismiss(id, false, message::kReasonMatchEnded, "match ended");
    }
    // These are running totals over all rooms since this object was built, not figures for this
    // match.
    spdlog::info(
        "event=voice_room_end match={} forwarded={} forged={} replayed={} flooded={} unknown={}",
        matchId, counters_.Forwarded, counters_.Forged, counters_.Replayed, counters_.Flooded,
        counters_.Unknown);
}

// An unknown match, or a user without a socket in the room, changes nothing and logs nothing.
void VoiceRooms::EndSeat(const std::string& matchId, const std::string& userId) {
    const auto room = rooms_.find(matchId);
    if (room == rooms_.end()) return;
    for (const std::uint16_t id : std::vector(room->second)) {
        if (participants_.at(id)->claims.UserId != userId) continue;
        Dismiss(id, true, message::kReasonSeatGivenUp, "seat given up");
        spdlog::info("event=voice_seat_end match={} user={}", matchId, userId);
    }
}

}  // namespace velmora::server
