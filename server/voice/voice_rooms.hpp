#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/net/client_link.hpp"
#include "server/net/datagram_peer.hpp"
#include "server/voice/voice_room_token.hpp"

namespace velmora::server {

// What the forwarding unit dropped, and why (docs/voice.md section 4).
struct VoiceCounters {
    std::uint64_t Forwarded = 0;  // copies sent to receivers
    std::uint64_t Oversized = 0;
    std::uint64_t Malformed = 0;
    std::uint64_t Unknown = 0;  // no admitted participant of a live room
    std::uint64_t Forged = 0;
    std::uint64_t Replayed = 0;
    std::uint64_t Flooded = 0;
    std::uint64_t Muted = 0;
};

struct VoiceRoomLimits {
    double PacketsPerSecond = 60;
    double PacketBurst = 20;
};

// The voice rooms of the running matches: admission by room token, the control channel of
// each participant, and the forwarding unit. Packets are opened with the speaker's key and
// sealed again with each receiver's; their audio is never decoded. Network thread only.
class VoiceRooms {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // Whether the token's user still plays a seat (not given up) in the token's running match.
    using SeatCheck = std::function<bool(const VoiceRoomClaims&)>;

    VoiceRooms(const VoiceRoomTokens& tokens, VoiceRoomLimits limits, SeatCheck seated,
               SendDatagram sendDatagram, Clock clock = std::chrono::steady_clock::now);
    ~VoiceRooms();

    void SetUdpPort(int port) { udpPort_ = port; }
    // The claims of an `Authorization: Bearer` room token valid now, for a running match.
    std::optional<VoiceRoomClaims> Authorize(std::string_view authorization) const;
    // A control socket opened with these claims; returns its id.
    std::uint64_t Open(ClientLink& link, const VoiceRoomClaims& claims);
    // A frame of a control socket: a control message, or a tunnelled packet.
    void OnSocketFrame(std::uint64_t socketId, std::string_view frame);
    void Close(std::uint64_t socketId);
    void OnDatagram(const DatagramPeer& from, std::span<const std::uint8_t> packet);
    // The match ended: its room closes and its keys are forgotten.
    void EndMatch(const std::string& matchId);
    // The user gave up their seat in the running match: they leave its room, and the others
    // hear of it as of any leave.
    void EndSeat(const std::string& matchId, const std::string& userId);

    const VoiceCounters& Counters() const { return counters_; }
    std::size_t ParticipantCount() const { return participants_.size(); }

  private:
    struct Participant;
    void HandlePacket(std::span<const std::uint8_t> packet, const DatagramPeer* from,
                      std::uint16_t socketLink);
    void Forward(Participant& speaker, std::span<const std::uint8_t> body);
    void SendPacket(Participant& receiver, std::uint8_t kind, std::span<const std::uint8_t> body,
                    const DatagramPeer* viaUdp);
    void HandleControl(Participant& participant, std::string_view text);
    void Remove(std::uint16_t id, bool notify);
    void Dismiss(std::uint16_t id, bool notify, std::string_view reason,
                 const std::string& closeReason);
    void SendControl(Participant& to, const std::string& body);
    void Tell(Participant& about, const std::string& body);
    std::vector<Participant*> Audience(const Participant& of);
    std::uint16_t NextId();

    const VoiceRoomTokens& tokens_;
    VoiceRoomLimits limits_;
    SeatCheck seated_;
    SendDatagram sendDatagram_;
    Clock clock_;
    int udpPort_ = 0;
    std::unordered_map<std::uint16_t, std::unique_ptr<Participant>> participants_;
    std::unordered_map<std::uint64_t, std::uint16_t> bySocket_;
    std::unordered_map<std::string, std::vector<std::uint16_t>> rooms_;
    std::uint64_t nextSocket_ = 1;
    std::uint16_t lastId_ = 0;
    VoiceCounters counters_;
};

}  // namespace velmora::server
