#pragma once

#include <filesystem>
#include <memory>
#include <span>

struct Mix_Chunk;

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
};

}  // namespace velmora::engine
