/*
 * Joins a voice room and moves audio both ways between the sound devices and the room's link.
 * Captured samples are cut into frames, processed, encoded and sent from the capture callback;
 * arriving packets go from the network thread into a jitter buffer per speaker, which the playback
 * callback drains. Control messages and link events are posted to the main loop, where they change
 * participants, tracks and pending operations without a lock. What the audio and network threads
 * touch lives in shared feeds behind mutexes or atomics. Publishing needs a connected room, and
 * the track's sid arrives later with the room's answer.
 */
#include "voice/room/voice_room.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/engine.hpp"

namespace velmora::voice {
namespace {

namespace message = networking::voice_message;
using networking::VoiceRoomMessage;

// Room for one encoded frame. At 20 ms a frame, 400 bytes equal 160 kbit/s, well above the default
// 24000 bit/s, which averages 60 bytes.
constexpr std::size_t kMaxOpusBytes = 400;

}  // namespace

// What the microphone's audio thread works with: the frame being gathered, the cleaning,
// and, once published, the encoder and the link the packets leave on.
struct MicrophoneSource::Feed {
    // Guards the plain members below. The atomics stay outside it, so changing the gain or reading
    // a flag does not wait for a frame being encoded.
    std::mutex mutex;
    MicrophoneProcessor processor;
    std::vector<float> pending;
    std::unique_ptr<OpusVoiceEncoder> encoder;
    std::shared_ptr<VoiceLink> link;
    std::uint16_t speaker = 0;
    // Advances for sent frames only and wraps from 65535 to 0.
    std::uint16_t sequence = 0;
    std::uint32_t timestamp = 0;
    std::atomic<float> gain = 1.0f;
    std::atomic<bool> muted = false;
    std::atomic<bool> speaking = false;
    std::atomic<std::uint64_t> sent = 0;

    // Device blocks need not match the frame size: with two and a half frames pending, the loop
    // handles two and the half waits for the next call.
    void Take(std::span<const float> samples) {
        std::lock_guard lock(mutex);
        pending.insert(pending.end(), samples.begin(), samples.end());
        std::size_t used = 0;
        while (pending.size() - used >= static_cast<std::size_t>(kFrameSamples)) {
            // This view points into pending, so pending must not change size inside the loop; used
            // frames are erased together afterwards.
            const std::span frame(pending.data() + used, kFrameSamples);
            used += kFrameSamples;
            processor.SetGain(gain);
            const bool speech = processor.Process(frame);
            // Counts captured frames, sent or not, so a muted stretch shows as a jump in time
            // without a gap in sequence. With ten muted frames between two sent ones, sequence
            // goes from 7 to 8 while timestamp moves on by eleven frames.
            timestamp += kFrameSamples;
            speaking = speech && !muted;
            if (muted || !encoder || !link) continue;
            std::array<std::uint8_t, kMaxOpusBytes> opus{};
            const std::size_t size = encoder->Encode(frame, opus);
            // Nothing was encoded, so no sequence number is used up.
            if (size == 0) continue;
            link->SendMedia({speaker, sequence++, timestamp, speech, std::span(opus.data(), size)});
            ++sent;
        }
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
    }
};

struct AudioStream::Player {
    std::shared_ptr<TrackFeed> feed;
    engine::VoiceAudioOutput* output = nullptr;
    std::array<float, kFrameSamples> frame{};
    // Starting at the end marks the frame as used up, so the first sample requested loads a fresh
    // one.
    std::size_t position = kFrameSamples;

    void Fill(std::span<float> out) {
        const float volume = output->Volume();
        for (float& sample : out) {
            if (position == frame.size()) {
                // Checked once per frame, so switching a track off or on is heard from the next
                // frame boundary, not in the middle of one.
                if (feed->enabled)
                    feed->buffer.Next(frame);
                else
                    frame.fill(0.0f);
                position = 0;
            }
            sample = frame[position++] * volume;
        }
    }
};

void RemoteAudioTrack::SetEnabled(bool enabled) {
    // The exchange stops repeated calls from sending the same request again. The flag also acts
    // locally at once: packets are dropped and silence is played before the server reacts.
    if (feed_->enabled.exchange(enabled) == enabled) return;
    VoiceRoomMessage change{.type = std::string(message::kSubscribe), .track = sid_};
    change.enabled = enabled;
    room_.Send(change);
}

AudioStream::AudioStream(engine::VoiceAudioDevices& devices, const RemoteAudioTrack& track,
                         engine::VoiceAudioOutput& output)
    : player_(std::make_shared<Player>()) {
    player_->feed = track.Feed();
    player_->output = &output;
    // The callback shares ownership of the player, and through it the feed, so playback does not
    // depend on the track object staying alive. The output is held by plain pointer and must
    // outlive the stream.
    stream_ = devices.OpenPlayback([player = player_](std::span<float> out) { player->Fill(out); });
}

AudioStream::~AudioStream() = default;

MicrophoneSource::MicrophoneSource(engine::VoiceAudioDevices& devices, std::string device)
    : devices_(devices), device_(std::move(device)), feed_(std::make_shared<Feed>()) {}

MicrophoneSource::~MicrophoneSource() {
    stream_.reset();
}

void MicrophoneSource::SetGain(float gain) {
    feed_->gain = gain;
}

float MicrophoneSource::Gain() const {
    return feed_->gain;
}

void MicrophoneSource::Start() {
    // A second call while capturing changes nothing.
    if (stream_) return;
    stream_ =
        devices_.OpenCapture(device_, [feed = feed_](std::span<const float> s) { feed->Take(s); });
}

LocalAudioTrack::LocalAudioTrack(std::string name, MicrophoneSource& source, VoiceRoom& room)
    : name_(std::move(name)), source_(source), room_(room) {}

LocalAudioTrack::~LocalAudioTrack() {
    // Another track may have been published since, and its pointer must stay.
    if (room_.publishedTrack_ == this) room_.publishedTrack_ = nullptr;
    const auto& feed = source_.GetFeed();
    // Waits for a frame in progress. Afterwards the source can keep capturing, but Take finds no
    // link and sends nothing.
    std::lock_guard lock(feed->mutex);
    feed->link.reset();
    feed->encoder.reset();
}

bool LocalAudioTrack::Muted() const {
    return source_.GetFeed()->muted;
}

void LocalAudioTrack::Mute() {
    SetMuted(true);
}

void LocalAudioTrack::Unmute() {
    SetMuted(false);
}

void LocalAudioTrack::SetMuted(bool muted) {
    // The flag stops sending from the next frame on, without waiting for the server; an unchanged
    // state sends no message.
    if (source_.GetFeed()->muted.exchange(muted) == muted) return;
    // Without a sid the server cannot be told which track is meant. HandleControl sends the mute
    // once the sid arrives.
    if (sid_.empty()) return;
    VoiceRoomMessage change{.type = std::string(message::kMute), .track = sid_};
    change.muted = muted;
    room_.Send(change);
}

bool LocalAudioTrack::Speaking() const {
    return source_.GetFeed()->speaking;
}

std::uint64_t LocalAudioTrack::FramesSent() const {
    return source_.GetFeed()->sent;
}

std::shared_ptr<RoomOperation> LocalParticipant::PublishTrack(LocalAudioTrack& track,
                                                              PublishOptions options) {
    auto operation = std::make_shared<RoomOperation>();
    // Failure comes back as an already finished operation, so callers poll it like any other.
    if (!room_.link_ || !room_.connected_) {
        operation->Finish("The room is not connected.");
        return operation;
    }
    const auto& feed = track.source_.GetFeed();
    {
        // Encoder, link and speaker change under one lock, so the capture thread never sends with
        // a half-set feed. Frames may leave before the room confirms the track.
        std::lock_guard lock(feed->mutex);
        feed->encoder = std::make_unique<OpusVoiceEncoder>(options.maxBitrate);
        feed->link = room_.link_;
        feed->speaker = room_.link_->Participant();
    }
    room_.publishedTrack_ = &track;
    room_.publishing_ = operation;
    VoiceRoomMessage publish{.type = std::string(message::kPublish), .name = track.name_};
    publish.bitrate = options.maxBitrate;
    room_.Send(publish);
    return operation;
}

VoiceRoom::VoiceRoom(engine::Engine& engine, transport::IoLoop& loop)
    : engine_(engine), loop_(loop), alive_(std::make_shared<VoiceRoom*>(this)), local_(*this) {}

// Clearing the shared pointer first turns work still queued on the main loop into a no-op. The
// microphone feed then lets go of the link before it is closed.
VoiceRoom::~VoiceRoom() {
    *alive_ = nullptr;
    if (publishedTrack_) {
        const auto& feed = publishedTrack_->source_.GetFeed();
        std::lock_guard lock(feed->mutex);
        feed->link.reset();
    }
    if (link_) link_->Close();
}

engine::VoiceAudioDevices& VoiceRoom::Devices() {
    return engine_.GetVoiceAudio();
}

void VoiceRoom::Post(std::function<void(VoiceRoom&)> work) {
    PostTo(engine_, alive_, std::move(work));
}

// Runs on the main loop if the room is still there; safe to call from any thread.
void VoiceRoom::PostTo(engine::Engine& engine, std::weak_ptr<VoiceRoom*> alive,
                       std::function<void(VoiceRoom&)> work) {
    engine.Post([alive = std::move(alive), work = std::move(work)] {
        // Both checks count: the lock fails once the room's members are gone, and the null covers
        // a room whose destructor has begun. Neither guards against another thread, so the room
        // must be destroyed on the main loop.
        if (const auto room = alive.lock(); room && *room) work(**room);
    });
}

std::shared_ptr<RoomOperation> VoiceRoom::Connect(const std::string& url, const std::string& token,
                                                  RoomOptions options) {
    connecting_ = std::make_shared<RoomOperation>();
    auto operation = connecting_;
    VoiceLinkHandlers handlers;
    engine::Engine* engine = &engine_;
    std::weak_ptr<VoiceRoom*> alive = alive_;
    handlers.onControl = [engine, alive](const VoiceRoomMessage& in) {
        // The message is copied because the work runs after this callback has returned.
        PostTo(*engine, alive, [in](VoiceRoom& room) { room.HandleControl(in); });
    };
    // Straight from the network thread into the speaker's jitter buffer.
    handlers.onMedia = [table = feeds_](const wire::MediaFrame& frame,
                                        std::chrono::steady_clock::time_point arrival) {
        std::shared_ptr<TrackFeed> feed;
        {
            // The lock covers the lookup only. The copied pointer keeps the feed alive if
            // RemoveTrack erases it meanwhile, and packets from a speaker without a feed are
            // dropped.
            std::lock_guard lock(table->mutex);
            const auto found = table->feeds.find(frame.speaker);
            if (found != table->feeds.end()) feed = found->second;
        }
        if (feed && feed->enabled) {
            feed->buffer.Put(frame.sequence, frame.timestamp, frame.opus, frame.voiceActive,
                             arrival);
        }
    };
    handlers.onClosed = [engine, alive](const std::string& reason) {
        PostTo(*engine, alive, [reason](VoiceRoom& room) { room.HandleClosed(reason); });
    };
    link_ = VoiceLink::Create(
        loop_, VoiceLinkOptions{url, token, options.trustAnchorFile, options.tlsContext},
        std::move(handlers));
    link_->Connect([engine, alive](std::optional<std::string> error) {
        PostTo(*engine, alive, [error](VoiceRoom& room) {
            // HandleClosed may have finished the operation already. Whichever runs first takes
            // connecting_, so it is finished once.
            if (!room.connecting_) return;
            room.connected_ = !error;
            std::exchange(room.connecting_, nullptr)->Finish(error.value_or(""));
        });
    });
    return operation;
}

void VoiceRoom::Send(const VoiceRoomMessage& message) {
    if (link_) link_->SendControl(message);
}

std::vector<RemoteParticipant*> VoiceRoom::RemoteParticipants() const {
    std::vector<RemoteParticipant*> list;
    for (const auto& remote : remotes_) list.push_back(remote.get());
    return list;
}

// Participants are held by unique_ptr, so the returned pointer survives growth of the list and
// ends with RemoveParticipant.
RemoteParticipant* VoiceRoom::FindParticipant(int id) {
    for (const auto& remote : remotes_) {
        if (remote->Id() == id) return remote.get();
    }
    return nullptr;
}

void VoiceRoom::HandleControl(const VoiceRoomMessage& in) {
    if (in.type == message::kWelcome) {
        local_.identity_ = in.identity;
    } else if (in.type == message::kParticipants) {
        for (const auto& entry : in.participants) {
            // Known participants are kept, so a repeated listing adds only what is new.
            if (!FindParticipant(entry.participant)) {
                remotes_.push_back(
                    std::make_unique<RemoteParticipant>(entry.participant, entry.identity));
            }
            for (const auto& track : entry.tracks)
                AddTrack(*FindParticipant(entry.participant), track);
        }
    } else if (in.type == message::kParticipantJoined) {
        if (!FindParticipant(in.participant)) {
            remotes_.push_back(std::make_unique<RemoteParticipant>(in.participant, in.identity));
        }
    } else if (in.type == message::kTrackPublished) {
        // A track can be announced for someone not yet listed; adding them here means the lookup
        // below cannot return null.
        if (!FindParticipant(in.participant)) {
            remotes_.push_back(std::make_unique<RemoteParticipant>(in.participant, in.identity));
        }
        AddTrack(*FindParticipant(in.participant), {in.track, in.name, in.muted});
    } else if (in.type == message::kTrackMuted) {
        if (RemoteParticipant* participant = FindParticipant(in.participant)) {
            for (auto& publication : participant->Publications()) {
                if (publication->sid == in.track) publication->muted = in.muted;
            }
        }
    } else if (in.type == message::kTrackUnpublished) {
        if (RemoteParticipant* participant = FindParticipant(in.participant)) {
            RemoveTrack(*participant, in.track);
        }
    } else if (in.type == message::kParticipantLeft) {
        RemoveParticipant(in.participant);
    } else if (in.type == message::kPublished) {
        if (publishedTrack_) publishedTrack_->sid_ = in.track;
        // Covers a mute made between publishing and this answer, when SetMuted had no sid to send.
        if (publishedTrack_ && publishedTrack_->Muted()) {
            Send({.type = std::string(message::kMute), .track = in.track, .muted = true});
        }
        if (publishing_) std::exchange(publishing_, nullptr)->Finish();
    } else if (in.type == message::kRoomEnded) {
        spdlog::info("Voice room ended: {}", in.reason);
    } else if (in.type == message::kError) {
        spdlog::warn("Voice room refused a message: {}", in.message);
    }
}

void VoiceRoom::AddTrack(RemoteParticipant& participant,
                         const networking::VoiceTrackSnapshot& snapshot) {
    // A track both listed and announced is added, and its event raised, once.
    for (const auto& publication : participant.Publications()) {
        if (publication->sid == snapshot.track) return;
    }
    auto publication = std::make_unique<RemoteTrackPublication>();
    publication->sid = snapshot.track;
    publication->name = snapshot.name;
    publication->muted = snapshot.muted;
    auto feed = std::make_shared<TrackFeed>();
    publication->track = std::make_unique<RemoteAudioTrack>(*this, snapshot.track, feed);
    {
        std::lock_guard lock(feeds_->mutex);
        // Keyed by participant id because media frames name their speaker, not a sid. Registering
        // before the event lets packets buffer while a handler opens its stream.
        feeds_->feeds[participant.Id()] = std::move(feed);
    }
    RemoteTrackPublication& added =
        *participant.Publications().emplace_back(std::move(publication));
    TrackSubscribed.Raise(*added.track, added, participant);
}

void VoiceRoom::RemoveTrack(RemoteParticipant& participant, const std::string& sid) {
    auto& publications = participant.Publications();
    const auto found = std::find_if(publications.begin(), publications.end(),
                                    [&](const auto& p) { return p->sid == sid; });
    if (found == publications.end()) return;
    // Taken out of the list but kept until return, so handlers of the event below still get valid
    // references.
    std::unique_ptr<RemoteTrackPublication> publication = std::move(*found);
    publications.erase(found);
    {
        std::lock_guard lock(feeds_->mutex);
        feeds_->feeds.erase(participant.Id());
    }
    if (publication->track) TrackUnsubscribed.Raise(*publication->track, *publication, participant);
}

void VoiceRoom::RemoveParticipant(int id) {
    const auto found = std::find_if(remotes_.begin(), remotes_.end(),
                                    [&](const auto& r) { return r->Id() == id; });
    if (found == remotes_.end()) return;
    std::unique_ptr<RemoteParticipant> participant = std::move(*found);
    remotes_.erase(found);
    // Each call removes the front entry, so the loop ends. Handlers see every track go before the
    // participant does, who is already missing from RemoteParticipants.
    while (!participant->Publications().empty()) {
        RemoveTrack(*participant, participant->Publications().front()->sid);
    }
    ParticipantDisconnected.Raise(*participant);
}

void VoiceRoom::HandleClosed(const std::string& reason) {
    const bool wasConnected = connected_;
    connected_ = false;
    if (connecting_)
        std::exchange(connecting_, nullptr)->Finish(reason.empty() ? "closed" : reason);
    if (publishing_) std::exchange(publishing_, nullptr)->Finish("The room closed.");
    // A failed connect is reported through its operation instead, and a close that follows
    // Disconnect raises nothing because connected_ is already false.
    if (wasConnected) Disconnected.Raise(*this, reason);
}

// The link object is kept, so Path and LinkCounters still answer afterwards.
void VoiceRoom::Disconnect() {
    connected_ = false;
    if (link_) link_->Close();
}

VoicePath VoiceRoom::Path() const {
    return link_ ? link_->Path() : VoicePath::WebSocket;
}

VoiceLinkCounters VoiceRoom::LinkCounters() const {
    return link_ ? link_->Counters() : VoiceLinkCounters{};
}

}  // namespace velmora::voice
