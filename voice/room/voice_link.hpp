#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/transport/client_context.hpp"
#include "engine/transport/udp_socket.hpp"
#include "engine/transport/websocket_client.hpp"
#include "protocol/voice_room_records.hpp"
#include "voice/wire/packet_cipher.hpp"

namespace velmora::voice {

enum class VoicePath { WebSocket, Udp };

struct VoiceLinkOptions {
    std::string url;    // wss://host:port/v1/voice
    std::string token;  // the room token
    std::string trustAnchorFile;
    std::shared_ptr<transport::TlsClientContext> tlsContext;
};

struct VoiceLinkCounters {
    std::uint64_t sent = 0;
    std::uint64_t received = 0;
    std::uint64_t forged = 0;
    std::uint64_t replayed = 0;
    std::uint64_t sentOverUdp = 0;
    std::uint64_t receivedOverUdp = 0;
};

// Everything from the room server; called on the link's network threads, never the main loop.
struct VoiceLinkHandlers {
    std::function<void(const networking::VoiceRoomMessage&)> onControl;
    // `frame.opus` is valid during the call only.
    std::function<void(const wire::MediaFrame& frame, std::chrono::steady_clock::time_point)>
        onMedia;
    std::function<void(VoicePath)> onPathChanged;
    std::function<void(const std::string& reason)> onClosed;
};

// The connection to one voice room (docs/voice.md): the control socket over TLS, the key it
// hands out, and the media packets over UDP or, while UDP does not get through, over the
// socket. Probes find out which: every 200 ms until UDP answers and while it does, every
// second while on the socket; UDP counts as gone after 1 s without an answer.
class VoiceLink : public std::enable_shared_from_this<VoiceLink> {
  public:
    using Done = std::function<void(std::optional<std::string> error)>;

    static std::shared_ptr<VoiceLink> Create(transport::IoLoop& loop, VoiceLinkOptions options,
                                             VoiceLinkHandlers handlers);
    ~VoiceLink();

    // Done once the room welcomed this participant and listed the others, or on failure.
    void Connect(Done done);
    void SendControl(const networking::VoiceRoomMessage& message);
    // Seals and sends one media frame on the current path; any thread.
    void SendMedia(const wire::MediaFrame& frame);
    void Close();

    std::uint16_t Participant() const { return participant_; }
    VoicePath Path() const;
    VoiceLinkCounters Counters() const;

  private:
    VoiceLink(transport::IoLoop& loop, VoiceLinkOptions options, VoiceLinkHandlers handlers);
    void OnFrame(std::string_view frame);
    void OnWelcome(const networking::VoiceRoomMessage& welcome);
    void OnPacket(std::span<const std::uint8_t> packet, bool overUdp);
    void Probe();
    void SendPacket(wire::PacketKind kind, std::span<const std::uint8_t> body, bool forceUdp);
    void SetPath(VoicePath path);

    transport::IoLoop& loop_;
    VoiceLinkOptions options_;
    VoiceLinkHandlers handlers_;
    std::string host_;
    std::shared_ptr<transport::WebSocketClient> socket_;
    std::shared_ptr<transport::UdpSocket> udp_;
    std::uint16_t participant_ = 0;
    Done connectDone_;

    mutable std::mutex mutex_;
    std::optional<wire::PacketCipher> sealer_;
    std::optional<wire::PacketCipher> opener_;
    wire::ReplayWindow window_;
    std::uint64_t counter_ = 0;
    VoicePath path_ = VoicePath::WebSocket;
    std::chrono::steady_clock::time_point lastUdpAnswer_{};
    std::chrono::steady_clock::time_point probingSince_{};
    VoiceLinkCounters counters_;
    std::atomic<bool> closed_ = false;
};

}  // namespace velmora::voice
