#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct Mix_Chunk;
struct _Mix_Music;

namespace velmora::engine {

// A loaded sound effect.
class AudioClip {
  public:
    explicit AudioClip(Mix_Chunk* chunk) : chunk_(chunk) {}
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;
    Mix_Chunk* Raw() const { return chunk_; }

  private:
    Mix_Chunk* chunk_;
};

// A loop of background music, decoded from an encoded sound that it keeps in memory (the
// mixer streams from it while it plays).
class MusicTrack {
  public:
    MusicTrack(std::string name, std::vector<std::uint8_t> encoded, _Mix_Music* music)
        : name_(std::move(name)), encoded_(std::move(encoded)), music_(music) {}
    ~MusicTrack();
    MusicTrack(const MusicTrack&) = delete;
    MusicTrack& operator=(const MusicTrack&) = delete;
    const std::string& Name() const { return name_; }
    _Mix_Music* Raw() const { return music_; }

  private:
    std::string name_;
    std::vector<std::uint8_t> encoded_;
    _Mix_Music* music_;
};

// One-shot sound playback through SDL2_mixer. The audio device opens on first use; when
// it cannot, sound is skipped (with one warning) and everything else goes on.
class Audio {
  public:
    explicit Audio(std::filesystem::path assetsFolder);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // A relative path is looked up under the assets folder. Null on failure (logged).
    std::shared_ptr<AudioClip> LoadClip(const std::filesystem::path& path);
    // An encoded sound in memory (WAV, OGG and the rest SDL2_mixer reads).
    std::shared_ptr<AudioClip> LoadClip(std::span<const std::uint8_t> bytes);
    // Plays the clip once at a volume from 0 to 1 (clamped), over whatever else plays.
    void PlayOneShot(const AudioClip* clip, float volume = 1.0f);

    // Music: one track at a time, looped, under the effects. Null on failure (logged).
    std::shared_ptr<MusicTrack> LoadMusic(std::string name, std::vector<std::uint8_t> encoded);
    // Replaces whatever music plays, at once, at a volume from 0 to 1 (clamped).
    void PlayMusic(std::shared_ptr<MusicTrack> track, float volume);
    void StopMusic();
    // The track asked to play (null when none), for the player and for tests.
    const MusicTrack* PlayingMusic() const { return music_.get(); }

    // What was asked to play, for tests.
    int PlayCount() const { return playCount_; }
    float LastVolume() const { return lastVolume_; }

  private:
    bool EnsureOpen();

    std::filesystem::path assetsFolder_;
    bool triedOpen_ = false;
    bool open_ = false;
    int playCount_ = 0;
    float lastVolume_ = 0;
    std::shared_ptr<MusicTrack> music_;
};

}  // namespace velmora::engine
