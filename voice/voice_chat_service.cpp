/*
 * Runs one voice session at a time: ConnectAsync tears down whatever session is left, then
 * JoinAsync goes through ticket, gateway, room and microphone in turn. The field room_ ties the
 * steps together, since a join waiting on its room compares the pointer it started with against
 * room_ and gives up when they differ. Room events arrive in the On... handlers, which keep
 * streams_ and outputs_ paired under the track's sid. Volume, gain and mute choices live in fields
 * of their own, so they also reach tracks created after they were set.
 */
#include "voice/voice_chat_service.hpp"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/audio/voice_audio_output.hpp"
#include "engine/engine.hpp"
#include "engine/http/http_client.hpp"
#include "engine/platform/platform.hpp"
#include "engine/tasks/awaitables.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "protocol/voice_ticket_records.hpp"
#include "settings/settings_service.hpp"

namespace velmora::voice {
namespace {

constexpr std::chrono::seconds kGatewayTimeout{10};

// Rethrowing is the only standard way to look inside an exception_ptr. The pointer must not be
// null; anything not derived from std::exception gives an empty text.
std::string MessageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return {};
    }
}

}  // namespace

engine::EngineLocal<VoiceChatService> VoiceChatService::instance_;

VoiceChatService::~VoiceChatService() {
    // A duplicate destroyed by Awake also comes through here, and must not clear the registration
    // of the instance that stays.
    if (instance_ == this) instance_ = nullptr;
    // An id of 0 means FollowSettings never subscribed, as in a duplicate. The handler captures
    // this, so it must be removed before the object goes.
    if (auto* settings = settings::SettingsService::Instance(); settings && settingsChanged_) {
        settings->Changed.Unsubscribe(settingsChanged_);
    }
    // Handlers come off first, so that tearing down the room cannot call back into a
    // half-destroyed service. Then users go before what they use: the track was built on the
    // source and the room, and the room on the loop, which stops last.
    UnbindRoom();
    streams_.clear();
    localMicTrack_.reset();
    microphoneSource_.reset();
    room_.reset();
    if (loop_) loop_->Stop();
}

void VoiceChatService::Awake() {
    // The first instance wins. A later one destroys its own node and returns before it subscribes
    // to settings or becomes a survivor.
    if (instance_ && instance_ != this) {
        GetEngine().Destroy(GetNode());
        return;
    }
    instance_ = this;
    GetEngine().MarkSurvivor(GetNode());
    FollowSettings();
}

// The settings service owns the speaker volume and the microphone gain: taken at start and
// after every save.
void VoiceChatService::FollowSettings() {
    auto* settings = settings::SettingsService::Instance();
    // Without a settings service both values keep their defaults of 1, and later saves are not
    // followed.
    if (!settings) return;
    SetSpeakerVolume(settings->SpeakerVolume());
    SetMicrophoneGain(settings->MicGain());
    settingsChanged_ = settings->Changed.Subscribe([this] {
        if (auto* current = settings::SettingsService::Instance()) {
            SetSpeakerVolume(current->SpeakerVolume());
            SetMicrophoneGain(current->MicGain());
        }
    });
}

// An address given through SetGatewayUrl wins whole, with no path added. Otherwise the address is
// built from the game server's settings, with the port written out even if it is the scheme's
// default. The result is empty when there is no game service.
std::string VoiceChatService::GatewayUrl() const {
    if (!gatewayUrl_.empty()) return gatewayUrl_;
    const auto* game = networking::QuorviGameService::Instance();
    if (!game) return {};
    const auto& settings = game->Settings();
    return settings.scheme + "://" + settings.host + ":" + std::to_string(settings.port) +
           GatewayPath;
}

std::string VoiceChatService::TrustAnchor() const {
    const auto* game = networking::QuorviGameService::Instance();
    return game ? game->Settings().trustAnchorFile : std::string();
}

engine::Task<> VoiceChatService::ConnectAsync(std::string matchId, bool teamOnly, bool openMic,
                                              bool pushToTalk, bool dataSaver) {
    // JoinAsync overwrites room_ and the microphone objects, so the old session has to be gone
    // first. Listeners therefore see ConnectionChanged(false) at the start of each connect, even
    // the first.
    co_await DisconnectAsync();
    std::exception_ptr failure;
    try {
        co_await JoinAsync(std::move(matchId), teamOnly, openMic, pushToTalk, dataSaver);
    } catch (const VoiceRoomLeft&) {
        throw;  // whoever left the room has disconnected; a later join may hold the service now
    } catch (...) {
        // C++ does not allow co_await inside a catch handler, so the failure is kept and the
        // cleanup runs after the block.
        failure = std::current_exception();
    }
    if (!failure) co_return;
    // The order for a failed join is VoiceError, then ConnectionChanged(false) from the
    // disconnect, then the original exception to the caller.
    VoiceError.Raise(MessageOf(failure));
    co_await DisconnectAsync();
    std::rethrow_exception(failure);
}

engine::Task<> VoiceChatService::JoinAsync(std::string matchId, bool teamOnly, bool openMic,
                                           bool pushToTalk, bool dataSaver) {
    auto* game = networking::QuorviGameService::Instance();
    if (!game) throw std::runtime_error("Quorvi is not ready.");
    const networking::VoiceTicketResponse ticket =
        co_await game->RequestVoiceTicketAsync(std::move(matchId), teamOnly);
    const networking::VoiceGatewayResponse gateway = co_await ExchangeTicketAsync(ticket.ticket);

    // The loop is created on the first join and reused by later ones; only rooms are replaced.
    if (!loop_) loop_ = std::make_unique<transport::IoLoop>(1);
    room_ = std::make_unique<VoiceRoom>(GetEngine(), *loop_);
    // UnbindRoom removes these by position, so the order here and the count of four must match it.
    roomSubscriptions_ = {
        room_->TrackSubscribed.Subscribe(
            [this](RemoteAudioTrack& t, RemoteTrackPublication& p, RemoteParticipant& r) {
                OnTrackSubscribed(t, p, r);
            }),
        room_->TrackUnsubscribed.Subscribe(
            [this](RemoteAudioTrack& t, RemoteTrackPublication& p, RemoteParticipant& r) {
                OnTrackUnsubscribed(t, p, r);
            }),
        room_->ParticipantDisconnected.Subscribe(
            [this](RemoteParticipant& r) { OnParticipantDisconnected(r); }),
        room_->Disconnected.Subscribe(
            [this](VoiceRoom& room, const std::string& reason) { OnDisconnected(room, reason); }),
    };
    RoomOptions options;
    options.trustAnchorFile = TrustAnchor();
    // Kept only for comparison with room_; it may dangle once the room is left and must not be
    // dereferenced.
    const VoiceRoom* joining = room_.get();
    const auto connecting = room_->Connect(gateway.url, gateway.token, options);
    while (!connecting->IsDone() && room_.get() == joining) co_await engine::NextFrame();
    // Checked before the error, so that leaving on purpose ends as VoiceRoomLeft, which
    // ConnectAsync passes on without raising VoiceError or disconnecting again.
    ThrowIfLeft(joining);
    if (connecting->IsError()) throw std::runtime_error("Sonavox room connection failed.");

    pushToTalkMode_ = pushToTalk;
    co_await PublishMicrophoneAsync(dataSaver);
    // Push-to-talk overrides an open microphone: with openMic and pushToTalk both true the player
    // starts muted until BeginPushToTalk.
    SetMicrophoneEnabled(openMic && !pushToTalk);
    ConnectionChanged.Raise(true);
}

engine::Task<networking::VoiceGatewayResponse> VoiceChatService::ExchangeTicketAsync(
    std::string ticket) {
    // Built on the first exchange and kept, so the trust anchor is the one read at that time.
    if (!http_) {
        engine::HttpClientOptions options;
        options.trustAnchorFile = TrustAnchor();
        http_ = std::make_unique<engine::HttpClient>(options);
    }
    engine::HttpRequest request;
    request.method = "POST";
    request.url = GatewayUrl();
    request.headers = {{"Content-Type", "application/json"}};
    request.body = networking::ToBody(networking::VoiceGatewayRequest{std::move(ticket)});
    request.timeout = kGatewayTimeout;
    const engine::HttpResponse response = co_await http_->SendAsync(std::move(request));
    if (!response.Succeeded()) {
        // The number is the HTTP status when the server answered, such as 403, and 0 when the
        // request itself failed with an error text.
        throw std::runtime_error("Voice authorization failed (" +
                                 std::to_string(response.error.empty() ? response.status : 0) +
                                 ").");
    }
    networking::VoiceGatewayResponse answer;
    // Parser errors are replaced by one fixed message, the same one used below for an answer that
    // parses but lacks the address or the token.
    try {
        answer = networking::ParseBody<networking::VoiceGatewayResponse>(response.body);
    } catch (const std::exception&) {
        throw std::runtime_error("Invalid voice gateway response.");
    }
    if (answer.url.empty() || answer.token.empty()) {
        throw std::runtime_error("Invalid voice gateway response.");
    }
    co_return answer;
}

// A disconnect while a join waits (the match ended, say) destroys the room, its track and the
// microphone: the join stops waiting for them and must not go on with them.
void VoiceChatService::ThrowIfLeft(const VoiceRoom* joining) const {
    if (room_.get() != joining) throw VoiceRoomLeft();
}

engine::Task<> VoiceChatService::PublishMicrophoneAsync(bool dataSaver) {
    engine::Platform& platform = GetEngine().GetPlatform();
    const VoiceRoom* joining = room_.get();
    if (platform.Microphone() != engine::MicrophonePermission::Granted) {
        platform.RequestMicrophonePermission();
        while (!platform.MicrophoneRequestFinished()) co_await engine::NextFrame();
        // The player may take many frames to answer the permission prompt, and the room can be
        // left meanwhile; the lines below dereference room_.
        ThrowIfLeft(joining);
        platform.RequestMicrophonePermission();
    }
    if (platform.Microphone() != engine::MicrophonePermission::Granted) {
        throw std::runtime_error("Microphone permission was denied.");
    }
    const std::vector<std::string> devices = platform.MicrophoneDevices();
    // Guards devices[0] below; the first device listed is the one used.
    if (devices.empty()) throw std::runtime_error("No microphone is available.");

    microphoneObject_ = &GetEngine().CreateNode(MicrophoneObjectName);
    GetEngine().MarkSurvivor(*microphoneObject_);
    microphoneSource_ = std::make_unique<MicrophoneSource>(GetEngine().GetVoiceAudio(), devices[0]);
    // SetMicrophoneGain only stores the value while no source exists, so it is handed over here.
    microphoneSource_->SetGain(microphoneGain_);
    localMicTrack_ = std::make_unique<LocalAudioTrack>(TrackName, *microphoneSource_, *room_);
    const auto publishing = room_->GetLocalParticipant().PublishTrack(
        *localMicTrack_,
        PublishOptions{dataSaver ? DataSaverBitrate : Bitrate, TrackSource::Microphone});
    while (!publishing->IsDone() && room_.get() == joining) co_await engine::NextFrame();
    ThrowIfLeft(joining);
    if (publishing->IsError()) throw std::runtime_error("Publishing microphone failed.");
    // Capture starts only once publishing has succeeded, so a failed or abandoned join never
    // starts the source.
    microphoneSource_->Start();
}

void VoiceChatService::UnbindRoom() {
    // Does nothing without a room or when the handlers are already off, so DisconnectAsync and the
    // destructor can both call it.
    if (!room_ || roomSubscriptions_.size() != 4) return;
    room_->TrackSubscribed.Unsubscribe(roomSubscriptions_[0]);
    room_->TrackUnsubscribed.Unsubscribe(roomSubscriptions_[1]);
    room_->ParticipantDisconnected.Unsubscribe(roomSubscriptions_[2]);
    room_->Disconnected.Unsubscribe(roomSubscriptions_[3]);
    roomSubscriptions_.clear();
}

// Has no wait inside, so the teardown runs through in one piece. It also works with no room: each
// step tolerates empty state, and ConnectionChanged(false) is still raised.
engine::Task<> VoiceChatService::DisconnectAsync() {
    if (room_) {
        // Unbinding before Disconnect keeps OnDisconnected from firing for a deliberate leave; the
        // event is raised once, at the end.
        UnbindRoom();
        room_->Disconnect();
    }
    // Each stream was built on an output component, so streams go before the nodes that carry
    // those outputs. The pointers in outputs_ own nothing.
    streams_.clear();
    for (auto& [track, output] : outputs_) GetEngine().Destroy(output->GetNode());
    outputs_.clear();
    localMicTrack_.reset();
    microphoneSource_.reset();
    room_.reset();
    if (microphoneObject_) GetEngine().Destroy(*std::exchange(microphoneObject_, nullptr));
    microphoneEnabled_ = false;
    ConnectionChanged.Raise(false);
    co_return;
}

void VoiceChatService::SetMicrophoneEnabled(bool enabled) {
    // The flag is stored even without a track, but does not carry into a join: DisconnectAsync
    // resets it and JoinAsync sets it from its own arguments.
    microphoneEnabled_ = enabled;
    if (!localMicTrack_) return;
    if (enabled)
        localMicTrack_->Unmute();
    else
        localMicTrack_->Mute();
}

// Turning the mode on mutes at once until the next BeginPushToTalk. Turning it off leaves the
// microphone as it was.
void VoiceChatService::SetPushToTalkMode(bool enabled) {
    pushToTalkMode_ = enabled;
    if (enabled) SetMicrophoneEnabled(false);
}

void VoiceChatService::BeginPushToTalk() {
    if (pushToTalkMode_) SetMicrophoneEnabled(true);
}

// Outside push-to-talk mode this is ignored, so a stray key release does not close an open
// microphone.
void VoiceChatService::EndPushToTalk() {
    if (pushToTalkMode_) SetMicrophoneEnabled(false);
}

void VoiceChatService::SetSpeakerVolume(float value) {
    // Clamped to 0..1, so 1.4 is stored as 1. Outputs created later take the stored value in
    // OnTrackSubscribed.
    speakerVolume_ = std::clamp(value, 0.0f, 1.0f);
    for (auto& [track, output] : outputs_) output->SetVolume(speakerVolume_);
}

void VoiceChatService::SetMicrophoneGain(float value) {
    // Gain may amplify up to double: 2.5 becomes 2, and 1.5 is kept.
    microphoneGain_ = std::clamp(value, 0.0f, 2.0f);
    if (microphoneSource_) microphoneSource_->SetGain(microphoneGain_);
}

void VoiceChatService::OnTrackSubscribed(RemoteAudioTrack& track,
                                         RemoteTrackPublication& publication,
                                         RemoteParticipant& participant) {
    if (publication.kind != TrackKind::Audio) return;
    engine::Node& host =
        GetEngine().CreateNode("[Voice] " + participant.Identity() + ":" + track.Sid());
    GetEngine().MarkSurvivor(host);
    auto& output = host.AddComponent<engine::VoiceAudioOutput>();
    output.SetPlayOnAwake(false);
    output.SetVolume(speakerVolume_);
    // The same sid can be subscribed again. The old stream is dropped before the node of the
    // output it plays into, and both map entries are then replaced together.
    streams_.erase(track.Sid());
    if (const auto old = outputs_.find(track.Sid()); old != outputs_.end()) {
        GetEngine().Destroy(old->second->GetNode());
    }
    streams_[track.Sid()] =
        std::make_unique<AudioStream>(GetEngine().GetVoiceAudio(), track, output);
    outputs_[track.Sid()] = &output;
    // Mutes chosen before this track existed take effect here, since ApplyParticipantMute reaches
    // only tracks already present.
    if (muteAll_ || mutedParticipants_.contains(participant.Identity())) track.SetEnabled(false);
}

void VoiceChatService::OnTrackUnsubscribed(RemoteAudioTrack& track, RemoteTrackPublication&,
                                           RemoteParticipant&) {
    streams_.erase(track.Sid());
    if (const auto found = outputs_.find(track.Sid()); found != outputs_.end()) {
        GetEngine().Destroy(found->second->GetNode());
        outputs_.erase(found);
    }
}

void VoiceChatService::OnParticipantDisconnected(RemoteParticipant& participant) {
    // An individual mute ends when the participant leaves, so someone who comes back is audible
    // again unless everyone is muted.
    mutedParticipants_.erase(participant.Identity());
}

// Only reports the loss. The room, streams and microphone stay until DisconnectAsync runs, which
// raises the event with false once more.
void VoiceChatService::OnDisconnected(VoiceRoom&, const std::string&) {
    ConnectionChanged.Raise(false);
}

// A publication may not have its track yet; it is skipped here and picked up by OnTrackSubscribed.
void VoiceChatService::ApplyParticipantMute(RemoteParticipant& participant, bool muted) {
    for (auto& publication : participant.Publications()) {
        if (publication->kind == TrackKind::Audio && publication->track) {
            publication->track->SetEnabled(!muted);
        }
    }
}

// The choice is remembered even if nobody with that identity is in the room yet, but
// ParticipantMuteChanged is raised only for a participant found there.
void VoiceChatService::SetParticipantMuted(const std::string& identity, bool muted) {
    if (identity.empty() || !room_) return;
    if (muted)
        mutedParticipants_.insert(identity);
    else
        mutedParticipants_.erase(identity);
    for (RemoteParticipant* participant : room_->RemoteParticipants()) {
        if (participant->Identity() != identity) continue;
        // Mute-all still counts: unmuting one player while everyone is muted leaves the track
        // silent, though the event reports false.
        ApplyParticipantMute(*participant, muted || muteAll_);
        ParticipantMuteChanged.Raise(identity, muted);
        return;
    }
}

// Individual mutes survive the switch. If A was muted alone and B was not, turning mute-all on and
// off again leaves A silent and B audible. ParticipantMuteChanged is not raised here.
void VoiceChatService::SetMuteAll(bool muted) {
    muteAll_ = muted;
    if (!room_) return;
    for (RemoteParticipant* participant : room_->RemoteParticipants()) {
        ApplyParticipantMute(*participant,
                             muted || mutedParticipants_.contains(participant->Identity()));
    }
}

bool VoiceChatService::IsParticipantMuted(const std::string& identity) const {
    // With mute-all on this is true for every identity, known or not.
    return muteAll_ || mutedParticipants_.contains(identity);
}

bool VoiceChatService::IsSpeaking(const std::string& identity) const {
    if (!room_) return false;
    for (RemoteParticipant* participant : room_->RemoteParticipants()) {
        if (participant->Identity() != identity) continue;
        for (const auto& publication : participant->Publications()) {
            // One speaking track is enough; publications still without a track are passed over.
            if (publication->track && publication->track->Speaking()) return true;
        }
    }
    return false;
}

bool VoiceChatService::LocalSpeaking() const {
    // The enabled flag is checked as well, so a muted microphone never shows as speaking, whatever
    // the track reports.
    return localMicTrack_ && microphoneEnabled_ && localMicTrack_->Speaking();
}

}  // namespace velmora::voice
