/*
 * Describes the voice room's control protocol as one flat record, VoiceRoomMessage, whose type
 * field takes one of the strings in voice_message. Lists of people travel nested, as participants
 * that hold their tracks, while news about one participant or track uses the flat fields.
 * VELMORA_RECORD names the fields of each struct for the JSON form.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/record_json.hpp"

namespace velmora::networking {

// The control messages of a voice room (docs/voice.md section 3), one record for every
// `type`; a message uses the fields its type names and leaves the rest at their defaults.
namespace voice_message {
// These strings are the wire values themselves, so changing one breaks peers that still use the
// old text.
inline constexpr std::string_view kWelcome = "welcome";
inline constexpr std::string_view kParticipants = "participants";
inline constexpr std::string_view kParticipantJoined = "participant_joined";
inline constexpr std::string_view kParticipantLeft = "participant_left";
inline constexpr std::string_view kPublish = "publish";
inline constexpr std::string_view kPublished = "published";
inline constexpr std::string_view kTrackPublished = "track_published";
inline constexpr std::string_view kUnpublish = "unpublish";
inline constexpr std::string_view kTrackUnpublished = "track_unpublished";
inline constexpr std::string_view kMute = "mute";
inline constexpr std::string_view kTrackMuted = "track_muted";
inline constexpr std::string_view kSubscribe = "subscribe";
inline constexpr std::string_view kTransport = "transport";
inline constexpr std::string_view kRoomEnded = "room_ended";
// Why `room_ended` was sent: the match is over, or this participant gave up their seat.
inline constexpr std::string_view kReasonMatchEnded = "match_ended";
inline constexpr std::string_view kReasonSeatGivenUp = "seat_given_up";
// Another value of type; the two constants before it are values of reason.
inline constexpr std::string_view kError = "error";
inline constexpr std::string_view kPathUdp = "udp";
inline constexpr std::string_view kPathWebSocket = "ws";
}  // namespace voice_message

struct VoiceTrackSnapshot {
    std::string track{};
    std::string name{};
    bool muted = false;
};
VELMORA_RECORD(VoiceTrackSnapshot, track, name, muted)

struct VoiceParticipantSnapshot {
    // The same number and identity pair appears flat in VoiceRoomMessage, without tracks.
    std::int32_t participant = 0;
    std::string identity{};
    std::vector<VoiceTrackSnapshot> tracks{};
};
VELMORA_RECORD(VoiceParticipantSnapshot, participant, identity, tracks)

struct VoiceRoomMessage {
    std::string type{};
    std::int32_t participant = 0;
    std::string identity{};
    std::string key{};
    std::int32_t udpPort = 0;
    std::string scope{};
    std::vector<VoiceParticipantSnapshot> participants{};
    std::string track{};
    std::string name{};
    bool muted = false;
    // The one field whose default is not empty, zero or false: a message that leaves it alone says
    // enabled.
    bool enabled = true;
    std::int32_t bitrate = 0;
    std::string path{};
    std::string reason{};
    std::string code{};
    std::string message{};
};
// The fields are listed by hand, so a new member of the struct has to be added here too.
VELMORA_RECORD(VoiceRoomMessage, type, participant, identity, key, udpPort, scope, participants,
               track, name, muted, enabled, bitrate, path, reason, code, message)

}  // namespace velmora::networking
