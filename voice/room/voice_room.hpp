#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/voice_audio.hpp"
#include "engine/audio/voice_audio_output.hpp"
#include "engine/event.hpp"
#include "voice/room/jitter_buffer.hpp"
#include "voice/room/microphone_processor.hpp"
#include "voice/room/voice_link.hpp"

namespace velmora::engine {
class Engine;
}

namespace velmora::voice {

enum class TrackKind { Audio, Video };
enum class TrackSource { Microphone, Unknown };

// An asynchronous step of the room (connect, publish): polled once per frame.
class RoomOperation {
  public:
    bool IsDone() const { return done_; }
    bool IsError() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }
    void Finish(std::string error = {}) {
        error_ = std::move(error);
        done_ = true;
    }

  private:
    bool done_ = false;
    std::string error_;
};

// The decoded voice of one remote track, shared by the network thread (packets in) and the
// audio thread (frames out).
struct TrackFeed {
    JitterBuffer buffer;
    std::atomic<bool> enabled = true;
};

class VoiceRoom;

class RemoteAudioTrack {
  public:
    RemoteAudioTrack(VoiceRoom& room, std::string sid, std::shared_ptr<TrackFeed> feed)
        : room_(room), sid_(std::move(sid)), feed_(std::move(feed)) {}
    const std::string& Sid() const { return sid_; }
    bool Enabled() const { return feed_->enabled; }
    // A disabled track is neither sent by the room server nor played.
    void SetEnabled(bool enabled);
    bool Speaking() const { return feed_->enabled && feed_->buffer.Speaking(); }
    JitterStats Stats() const { return feed_->buffer.Stats(); }
    const std::shared_ptr<TrackFeed>& Feed() const { return feed_; }

  private:
    VoiceRoom& room_;
    std::string sid_;
    std::shared_ptr<TrackFeed> feed_;
};

struct RemoteTrackPublication {
    std::string sid;
    std::string name;
    TrackKind kind = TrackKind::Audio;
    bool muted = false;
    std::unique_ptr<RemoteAudioTrack> track;  // set while subscribed
};

class RemoteParticipant {
  public:
    RemoteParticipant(int id, std::string identity) : id_(id), identity_(std::move(identity)) {}
    int Id() const { return id_; }
    const std::string& Identity() const { return identity_; }
    std::vector<std::unique_ptr<RemoteTrackPublication>>& Publications() { return publications_; }
    const std::vector<std::unique_ptr<RemoteTrackPublication>>& Publications() const {
        return publications_;
    }

  private:
    int id_;
    std::string identity_;
    std::vector<std::unique_ptr<RemoteTrackPublication>> publications_;
};

// Plays a remote track through an output until destroyed.
class AudioStream {
  public:
    AudioStream(engine::VoiceAudioDevices& devices, const RemoteAudioTrack& track,
                engine::VoiceAudioOutput& output);
    ~AudioStream();

  private:
    struct Player;
    std::shared_ptr<Player> player_;
    std::unique_ptr<engine::VoiceAudioStream> stream_;
};

// The microphone: 20 ms frames, cleaned and levelled (MicrophoneProcessor), handed to the
// track that is fed from it. Capture runs while started.
class MicrophoneSource {
  public:
    MicrophoneSource(engine::VoiceAudioDevices& devices, std::string device);
    ~MicrophoneSource();
    void SetGain(float gain);
    float Gain() const;
    void Start();
    bool Started() const { return stream_ != nullptr; }
    const std::string& Device() const { return device_; }

    struct Feed;
    const std::shared_ptr<Feed>& GetFeed() const { return feed_; }

  private:
    engine::VoiceAudioDevices& devices_;
    std::string device_;
    std::shared_ptr<Feed> feed_;
    std::unique_ptr<engine::VoiceAudioStream> stream_;
};

class LocalAudioTrack {
  public:
    LocalAudioTrack(std::string name, MicrophoneSource& source, VoiceRoom& room);
    ~LocalAudioTrack();
    const std::string& Name() const { return name_; }
    const std::string& Sid() const { return sid_; }
    bool Muted() const;
    void Mute();
    void Unmute();
    // The voice activity of the microphone while unmuted.
    bool Speaking() const;
    std::uint64_t FramesSent() const;

  private:
    friend class LocalParticipant;
    friend class VoiceRoom;
    void SetMuted(bool muted);
    std::string name_;
    std::string sid_;
    MicrophoneSource& source_;
    VoiceRoom& room_;
};

struct PublishOptions {
    int maxBitrate = 24000;
    TrackSource source = TrackSource::Microphone;
};

class LocalParticipant {
  public:
    explicit LocalParticipant(VoiceRoom& room) : room_(room) {}
    std::shared_ptr<RoomOperation> PublishTrack(LocalAudioTrack& track, PublishOptions options);
    const std::string& Identity() const { return identity_; }

  private:
    friend class VoiceRoom;
    VoiceRoom& room_;
    std::string identity_;
};

struct RoomOptions {
    std::string trustAnchorFile;
    std::shared_ptr<transport::TlsClientContext> tlsContext;
};

// A voice room as the voice service sees it: connect with an address and a token, the other
// participants and their audio tracks (subscribed as they appear), the local participant that
// publishes the microphone. Its events are raised on the main loop; audio flows on the
// network and audio threads without it.
class VoiceRoom {
  public:
    VoiceRoom(engine::Engine& engine, transport::IoLoop& loop);
    ~VoiceRoom();
    VoiceRoom(const VoiceRoom&) = delete;
    VoiceRoom& operator=(const VoiceRoom&) = delete;

    engine::Event<RemoteAudioTrack&, RemoteTrackPublication&, RemoteParticipant&> TrackSubscribed;
    engine::Event<RemoteAudioTrack&, RemoteTrackPublication&, RemoteParticipant&> TrackUnsubscribed;
    engine::Event<RemoteParticipant&> ParticipantDisconnected;
    engine::Event<VoiceRoom&, const std::string&> Disconnected;

    std::shared_ptr<RoomOperation> Connect(const std::string& url, const std::string& token,
                                           RoomOptions options = {});
    bool IsConnected() const { return connected_; }
    std::vector<RemoteParticipant*> RemoteParticipants() const;
    LocalParticipant& GetLocalParticipant() { return local_; }
    void Disconnect();

    VoicePath Path() const;
    // This participant's link id in the room (0 before the welcome).
    int GetLinkParticipant() const { return link_ ? link_->Participant() : 0; }
    VoiceLinkCounters LinkCounters() const;
    engine::VoiceAudioDevices& Devices();

  private:
    friend class LocalParticipant;
    friend class LocalAudioTrack;
    friend class RemoteAudioTrack;
    void HandleControl(const networking::VoiceRoomMessage& message);
    void HandleClosed(const std::string& reason);
    void AddTrack(RemoteParticipant& participant, const networking::VoiceTrackSnapshot& track);
    void RemoveTrack(RemoteParticipant& participant, const std::string& sid);
    void RemoveParticipant(int id);
    RemoteParticipant* FindParticipant(int id);
    void Send(const networking::VoiceRoomMessage& message);
    void Post(std::function<void(VoiceRoom&)> work);
    static void PostTo(engine::Engine& engine, std::weak_ptr<VoiceRoom*> alive,
                       std::function<void(VoiceRoom&)> work);

    engine::Engine& engine_;
    transport::IoLoop& loop_;
    std::shared_ptr<VoiceLink> link_;
    std::shared_ptr<VoiceRoom*> alive_;
    std::shared_ptr<RoomOperation> connecting_;
    std::shared_ptr<RoomOperation> publishing_;
    LocalAudioTrack* publishedTrack_ = nullptr;
    bool connected_ = false;
    LocalParticipant local_;
    std::vector<std::unique_ptr<RemoteParticipant>> remotes_;
    // Speaker id -> the feed its packets go to; shared with the network thread, which may
    // still deliver a packet while the room goes away.
    struct FeedTable {
        std::mutex mutex;
        std::unordered_map<int, std::shared_ptr<TrackFeed>> feeds;
    };
    std::shared_ptr<FeedTable> feeds_ = std::make_shared<FeedTable>();
};

}  // namespace velmora::voice
