#pragma once

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

#include "engine/engine_local.hpp"
#include "engine/event.hpp"
#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"
#include "protocol/voice_gateway_records.hpp"
#include "voice/room/voice_room.hpp"

namespace velmora::engine {
// A forward declaration is enough for the http_ pointer because the destructor is defined in the
// .cpp file, where HttpClient is complete.
class HttpClient;
class Node;
class VoiceAudioOutput;
}  // namespace velmora::engine

namespace velmora::voice {

// How a join ends when its room is left while it waits (a disconnect, or another join).
class VoiceRoomLeft : public std::runtime_error {
  public:
    VoiceRoomLeft() : std::runtime_error("Voice room was left.") {}
};

// Connects the player to the voice room of the current online match, publishes the
// microphone into it and plays every other participant: a voice ticket from the game server,
// exchanged at the voice gateway for the room's address and token, then the room.
class VoiceChatService : public engine::Component {
  public:
    static constexpr const char* MicrophoneObjectName = "[Velmora Voice Microphone]";
    // The server's switch for voice (1 on, 0 off), stored from its remote configuration at
    // each start.
    static constexpr const char* RemoteEnabledKey = "velmora.voice.enabled.remote";
    static constexpr const char* TrackName = "velmora-microphone";
    static constexpr const char* GatewayPath = "/api/voice/token";
    static constexpr int Bitrate = 24000;
    static constexpr int DataSaverBitrate = 16000;

    static VoiceChatService* Instance() { return instance_; }
    ~VoiceChatService() override;

    // Can turn true before ConnectionChanged(true) is raised, as that waits for the published
    // microphone.
    bool Connected() const { return room_ && room_->IsConnected(); }
    bool MicrophoneEnabled() const { return microphoneEnabled_; }
    bool PushToTalkMode() const { return pushToTalkMode_; }
    float SpeakerVolume() const { return speakerVolume_; }
    float MicrophoneGain() const { return microphoneGain_; }

    // Raised with true at the end of a join, and with false on a lost room or a disconnect,
    // including the one that opens ConnectAsync.
    engine::Event<bool> ConnectionChanged;
    engine::Event<const std::string&, bool> ParticipantMuteChanged;
    engine::Event<const std::string&> VoiceError;

    engine::Task<> ConnectAsync(std::string matchId, bool teamOnly, bool openMic, bool pushToTalk,
                                bool dataSaver);
    engine::Task<> DisconnectAsync();
    void SetMicrophoneEnabled(bool enabled);
    void SetPushToTalkMode(bool enabled);
    void BeginPushToTalk();
    void EndPushToTalk();
    void SetSpeakerVolume(float value);
    void SetMicrophoneGain(float value);
    void SetParticipantMuted(const std::string& identity, bool muted);
    void SetMuteAll(bool muted);

    // The gateway's full address; empty: the game server's host (the reference server is
    // both). Its trust anchor is the game server's.
    void SetGatewayUrl(std::string url) { gatewayUrl_ = std::move(url); }
    // What the seat plates show.
    bool IsParticipantMuted(const std::string& identity) const;
    bool IsSpeaking(const std::string& identity) const;
    bool LocalSpeaking() const;
    bool MuteAll() const { return muteAll_; }
    // Null before the first join and after DisconnectAsync. The component keeps ownership, so a
    // stored pointer dangles once the session ends.
    VoiceRoom* Room() const { return room_.get(); }

  protected:
    void Awake() override;

  private:
    engine::Task<networking::VoiceGatewayResponse> ExchangeTicketAsync(std::string ticket);
    engine::Task<> PublishMicrophoneAsync(bool dataSaver);
    void ThrowIfLeft(const VoiceRoom* joining) const;
    engine::Task<> JoinAsync(std::string matchId, bool teamOnly, bool openMic, bool pushToTalk,
                             bool dataSaver);
    void OnTrackSubscribed(RemoteAudioTrack& track, RemoteTrackPublication& publication,
                           RemoteParticipant& participant);
    void OnTrackUnsubscribed(RemoteAudioTrack& track, RemoteTrackPublication& publication,
                             RemoteParticipant& participant);
    void OnParticipantDisconnected(RemoteParticipant& participant);
    void OnDisconnected(VoiceRoom& room, const std::string& reason);
    void ApplyParticipantMute(RemoteParticipant& participant, bool muted);
    void UnbindRoom();
    void FollowSettings();
    std::string GatewayUrl() const;
    std::string TrustAnchor() const;

    static engine::EngineLocal<VoiceChatService> instance_;

    bool microphoneEnabled_ = false;
    bool pushToTalkMode_ = false;
    float speakerVolume_ = 1;
    float microphoneGain_ = 1;
    std::string gatewayUrl_;

    // Declared before room_, which is built on it, because members are destroyed in reverse order.
    std::unique_ptr<transport::IoLoop> loop_;
    std::unique_ptr<engine::HttpClient> http_;
    std::unique_ptr<VoiceRoom> room_;
    // Same order as the list in JoinAsync; UnbindRoom relies on the positions.
    std::vector<engine::SubscriptionId> roomSubscriptions_;
    engine::Node* microphoneObject_ = nullptr;
    std::unique_ptr<MicrophoneSource> microphoneSource_;
    std::unique_ptr<LocalAudioTrack> localMicTrack_;
    std::map<std::string, std::unique_ptr<AudioStream>> streams_;
    // Not owned: each output is a component of its node and goes when the engine destroys that
    // node. The keys match those of streams_.
    std::map<std::string, engine::VoiceAudioOutput*> outputs_;
    // Personal mutes by identity, kept apart from muteAll_ so that they still hold after the
    // general mute is lifted.
    std::set<std::string> mutedParticipants_;
    bool muteAll_ = false;
    // 0 means not subscribed, and the destructor then skips Unsubscribe.
    engine::SubscriptionId settingsChanged_ = 0;
};

}  // namespace velmora::voice
