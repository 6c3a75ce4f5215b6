/*
 * Carries control messages and sealed voice packets between one participant and a room server over
 * a WebSocket, moving the packets to UDP while probes are answered there. Connect opens the
 * socket; the welcome message brings the key that creates the ciphers and, if it names a UDP port,
 * starts the probing. Packets from both transports meet in OnPacket, and outgoing ones pass
 * through SendPacket, which picks the path. The mutex guards ciphers, replay window, packet
 * counter and path, and is released before handlers or sends run.
 */
#include "voice/room/voice_link.hpp"

#include <spdlog/spdlog.h>

#include "base/base64.hpp"

namespace velmora::voice {
namespace {

namespace message = networking::voice_message;
using Clock = std::chrono::steady_clock;

constexpr auto kFastProbe = std::chrono::milliseconds(200);
constexpr auto kSlowProbe = std::chrono::milliseconds(1000);
// Serves twice: as the silence after which UDP is given up, and as the opening period in which
// probes go out fast although no answer has come yet.
constexpr auto kUdpGoneAfter = std::chrono::milliseconds(1000);

struct RoomAddress {
    bool tls = true;
    std::string host;
    int port = 443;
    std::string target = "/";
};

// Returns nullopt for another scheme, an empty host, or a port that std::stoi cannot read or fit
// into an int. A ws address with neither port nor path gives port 80 and target "/".
std::optional<RoomAddress> ParseUrl(std::string_view url) {
    RoomAddress address;
    if (url.rfind("wss://", 0) == 0) {
        url.remove_prefix(6);
    } else if (url.rfind("ws://", 0) == 0) {
        address.tls = false;
        address.port = 80;
        url.remove_prefix(5);
    } else {
        return std::nullopt;
    }
    const auto slash = url.find('/');
    // Without a slash, find gives npos and substr takes the whole rest; the colon below works the
    // same way.
    const std::string_view authority = url.substr(0, slash);
    if (slash != std::string_view::npos) address.target = std::string(url.substr(slash));
    const auto colon = authority.rfind(':');
    address.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) {
        try {
            address.port = std::stoi(std::string(authority.substr(colon + 1)));
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    if (address.host.empty()) return std::nullopt;
    return address;
}

std::uint64_t MicrosNow() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch())
            .count());
}

}  // namespace

std::shared_ptr<VoiceLink> VoiceLink::Create(transport::IoLoop& loop, VoiceLinkOptions options,
                                             VoiceLinkHandlers handlers) {
    // The constructor is private, which rules out make_shared; the link must be held by a
    // shared_ptr for weak_from_this to work in Connect, OnWelcome and Probe.
    return std::shared_ptr<VoiceLink>(new VoiceLink(loop, std::move(options), std::move(handlers)));
}

VoiceLink::VoiceLink(transport::IoLoop& loop, VoiceLinkOptions options, VoiceLinkHandlers handlers)
    : loop_(loop), options_(std::move(options)), handlers_(std::move(handlers)) {}

VoiceLink::~VoiceLink() {
    Close();
}

void VoiceLink::Connect(Done done) {
    const auto address = ParseUrl(options_.url);
    if (!address) return done("The voice room address is not usable.");
    host_ = address->host;
    connectDone_ = std::move(done);
    transport::WebSocketOptions ws;
    ws.tls = address->tls;
    ws.host = address->host;
    ws.port = address->port;
    ws.target = address->target;
    ws.headers = {{"Authorization", "Bearer " + options_.token}};
    ws.tlsContext = options_.tlsContext;
    ws.trustAnchorFile = options_.trustAnchorFile;
    ws.connectTimeout = std::chrono::seconds(10);
    ws.idleTimeout = std::chrono::seconds(20);
    ws.maxQueuedMessages = 512;
    ws.noDelay = true;
    ws.binary = true;
    // The link owns the socket, so callbacks holding the link strongly could keep both alive in a
    // cycle.
    std::weak_ptr<VoiceLink> weak = weak_from_this();
    transport::WebSocketHandlers handlers;
    handlers.onMessage = [weak](std::string_view frame) {
        if (auto self = weak.lock()) self->OnFrame(frame);
    };
    handlers.onClosed = [weak](const transport::WebSocketEnd& end) {
        auto self = weak.lock();
        // Only the first to set closed_ goes on, so a closure begun by Close() is not reported to
        // onClosed.
        if (!self || self->closed_.exchange(true)) return;
        if (self->udp_) self->udp_->Close();
        const std::string reason = end.closeFrame ? end.closeReason : end.error;
        // The exchange empties connectDone_ before the call, so it cannot run a second time.
        if (self->connectDone_) std::exchange(self->connectDone_, nullptr)(reason);
        if (self->handlers_.onClosed) self->handlers_.onClosed(reason);
    };
    socket_ = transport::WebSocketClient::Create(loop_, std::move(ws), std::move(handlers));
    // Success is passed over here: an open socket is not yet a joined room, and OnFrame completes
    // the connect when the participants message arrives.
    socket_->Connect([weak](std::optional<transport::WebSocketFailure> failure) {
        auto self = weak.lock();
        if (!self || !failure) return;
        self->closed_ = true;
        if (self->connectDone_) {
            std::exchange(self->connectDone_, nullptr)(
                failure->httpStatus ? "refused (" + std::to_string(failure->httpStatus) + ")"
                                    : failure->message);
        }
    });
}

void VoiceLink::OnFrame(std::string_view frame) {
    if (frame.empty()) return;
    // The first byte decides: '{' starts a control message, and anything else is taken as a sealed
    // packet that came by the socket.
    if (frame.front() != '{') {
        return OnPacket(
            std::span(reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size()), false);
    }
    networking::VoiceRoomMessage in;
    try {
        in = networking::ParseBody<networking::VoiceRoomMessage>(frame);
    } catch (const std::exception& error) {
        spdlog::warn("Voice room message unreadable: {}", error.what());
        return;
    }
    // The order matters: ciphers and participant id are set before onControl sees the welcome, and
    // onControl has handled the participants list before Connect reports success.
    if (in.type == message::kWelcome) OnWelcome(in);
    if (handlers_.onControl) handlers_.onControl(in);
    if (in.type == message::kParticipants && connectDone_) {
        std::exchange(connectDone_, nullptr)(std::nullopt);
    }
}

void VoiceLink::OnWelcome(const networking::VoiceRoomMessage& welcome) {
    const auto key = engine::Base64Decode(welcome.key);
    if (!key || key->size() != wire::kKeyBytes) {
        spdlog::warn("Voice room key unusable");
        return;
    }
    wire::PacketKey bytes{};
    std::copy(key->begin(), key->end(), bytes.begin());
    {
        // OnPacket checks the id and uses the opener under this same lock, so it sees both from
        // the same welcome.
        std::lock_guard lock(mutex_);
        sealer_.emplace(bytes);
        opener_.emplace(bytes);
        participant_ = static_cast<std::uint16_t>(welcome.participant);
    }
    // Without a port no probe ever runs, and the path stays on the WebSocket.
    if (welcome.udpPort <= 0) return;
    try {
        std::weak_ptr<VoiceLink> weak = weak_from_this();
        auto udp = transport::UdpSocket::Create(loop_, host_, welcome.udpPort,
                                                [weak](std::span<const std::uint8_t> datagram) {
                                                    if (auto self = weak.lock()) {
                                                        self->OnPacket(datagram, true);
                                                    }
                                                });
        std::lock_guard lock(mutex_);
        udp_ = std::move(udp);
        probingSince_ = Clock::now();
    } catch (const std::exception& error) {
        spdlog::warn("Voice over UDP unavailable: {}", error.what());
        return;
    }
    Probe();
}

// Sends one probe, judges whether UDP still answers, then schedules itself again; the chain ends
// once the link is closed or destroyed.
void VoiceLink::Probe() {
    if (closed_) return;
    std::array<std::uint8_t, wire::kProbeBodyBytes> clock{};
    wire::WriteProbeClock(MicrosNow(), clock);
    SendPacket(wire::PacketKind::Probe, clock, true);
    bool fast = false;
    bool udpGone = false;
    {
        std::lock_guard lock(mutex_);
        const auto now = Clock::now();
        // If the last UDP packet came at 0 ms and probes run at 150, 350 and so on, the one at 950
        // keeps UDP and the one at 1150 gives it up.
        udpGone = path_ == VoicePath::Udp && now - lastUdpAnswer_ > kUdpGoneAfter;
        // After a fallback the probes continue at the slow rate, so a later answer can bring UDP
        // back.
        fast = (path_ == VoicePath::Udp && !udpGone) || now - probingSince_ < kUdpGoneAfter;
    }
    // SetPath locks mutex_ itself, and std::mutex is not recursive, so this has to wait until the
    // block above has ended.
    if (udpGone) SetPath(VoicePath::WebSocket);
    std::weak_ptr<VoiceLink> weak = weak_from_this();
    socket_->After(fast ? kFastProbe : kSlowProbe, [weak] {
        if (auto self = weak.lock()) self->Probe();
    });
}

void VoiceLink::SetPath(VoicePath path) {
    {
        std::lock_guard lock(mutex_);
        // Each probe answer over UDP leads here, so an unchanged path must not be announced again.
        if (path_ == path) return;
        path_ = path;
    }
    networking::VoiceRoomMessage change{.type = std::string(message::kTransport)};
    change.path = std::string(path == VoicePath::Udp ? message::kPathUdp : message::kPathWebSocket);
    SendControl(change);
    spdlog::info("Voice path: {}", change.path);
    if (handlers_.onPathChanged) handlers_.onPathChanged(path);
}

void VoiceLink::OnPacket(std::span<const std::uint8_t> packet, bool overUdp) {
    const auto header = wire::ReadHeader(packet);
    if (!header) return;
    wire::PacketBuffer body{};
    std::size_t size = 0;
    {
        std::lock_guard lock(mutex_);
        // Packets that come before the welcome or bear another link id are dropped without being
        // counted.
        if (!opener_ || header->link != participant_) return;
        const auto opened = opener_->Open(wire::Direction::Down, packet, body);
        if (!opened) return void(++counters_.forged);
        // The window is consulted and advanced only after Open succeeded; otherwise a forged
        // packet with a high counter could make genuine ones look old.
        if (!window_.IsFresh(header->counter)) return void(++counters_.replayed);
        window_.Accept(header->counter);
        size = *opened;
        ++counters_.received;
        if (overUdp) {
            ++counters_.receivedOverUdp;
            // Media counts as a sign of life too, not just probe answers.
            lastUdpAnswer_ = Clock::now();
        }
    }
    const std::span<const std::uint8_t> plain(body.data(), size);
    if (header->kind == wire::PacketKind::ProbeAnswer) {
        // An answer that came by the socket proves nothing about UDP, so it leaves the path alone.
        if (overUdp) SetPath(VoicePath::Udp);
        return;
    }
    if (header->kind != wire::PacketKind::Media) return;
    const auto frame = wire::ReadMediaBody(plain);
    if (frame && handlers_.onMedia) handlers_.onMedia(*frame, Clock::now());
}

void VoiceLink::SendMedia(const wire::MediaFrame& frame) {
    wire::PacketBuffer body{};
    const std::size_t size = wire::WriteMediaBody(frame, body);
    // A size of 0 means that no body was written, and the frame is dropped.
    if (size > 0) SendPacket(wire::PacketKind::Media, std::span(body.data(), size), false);
}

void VoiceLink::SendPacket(wire::PacketKind kind, std::span<const std::uint8_t> body,
                           bool forceUdp) {
    if (closed_) return;
    wire::PacketBuffer packet{};
    std::size_t size = 0;
    bool overUdp = false;
    {
        std::lock_guard lock(mutex_);
        if (!sealer_) return;
        // Raising the counter under the lock gives each packet its own number even when media and
        // probes are sent from different threads; the first is 1.
        size = sealer_->Seal({kind, participant_, ++counter_}, wire::Direction::Up, body, packet);
        // Probes force UDP because they must test it while the path is still the WebSocket.
        overUdp = udp_ && (forceUdp || path_ == VoicePath::Udp);
        ++counters_.sent;
        if (overUdp) ++counters_.sentOverUdp;
    }
    if (size == 0) return;
    if (overUdp) {
        udp_->Send({packet.begin(), packet.begin() + size});
    } else {
        socket_->Send(std::string(reinterpret_cast<const char*>(packet.data()), size));
    }
}

void VoiceLink::SendControl(const networking::VoiceRoomMessage& message) {
    if (!closed_ && socket_) socket_->Send(networking::ToBody(message));
}

void VoiceLink::Close() {
    // Setting closed_ first stops further sends and probes; a repeated call, such as the
    // destructor's, does nothing.
    if (closed_.exchange(true)) return;
    if (udp_) udp_->Close();
    if (socket_) socket_->Close();
}

VoicePath VoiceLink::Path() const {
    std::lock_guard lock(mutex_);
    return path_;
}

VoiceLinkCounters VoiceLink::Counters() const {
    std::lock_guard lock(mutex_);
    return counters_;
}

}  // namespace velmora::voice
