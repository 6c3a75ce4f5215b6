/*
 * Plays sound effects and one looping music track through SDL_mixer, opening the device on first
 * need. Loading and playing go through EnsureOpen, so without a sound device loads return null and
 * plays do nothing. The current track is also held in `music_`, so it outlives the caller's
 * reference while it plays.
 */
#include "engine/audio/audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/log.hpp"

namespace velmora::engine {

AudioClip::~AudioClip() {
    if (chunk_) Mix_FreeChunk(chunk_);
}

MusicTrack::~MusicTrack() {
    if (music_) Mix_FreeMusic(music_);
}

Audio::Audio(std::filesystem::path assetsFolder) : assetsFolder_(std::move(assetsFolder)) {}

Audio::~Audio() {
    if (open_) {
        // Dropping the last reference frees the music, which must happen before Mix_CloseAudio.
        Mix_HaltMusic();
        music_.reset();
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool Audio::EnsureOpen() {
    // One attempt decides for good: after a failure, later calls return false without retrying or
    // logging again.
    if (triedOpen_) return open_;
    triedOpen_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log().warn("Sound unavailable: {}", SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log().warn("Sound unavailable: {}", Mix_GetError());
        // Gives back the subsystem started above, as the destructor skips its cleanup while
        // `open_` is false.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(16);
    open_ = true;
    return true;
}

std::shared_ptr<AudioClip> Audio::LoadClip(const std::filesystem::path& path) {
    if (!EnsureOpen()) return nullptr;
    std::filesystem::path full = path.is_absolute() ? path : assetsFolder_ / path;
    Mix_Chunk* chunk = Mix_LoadWAV(full.string().c_str());
    if (!chunk) {
        Log().warn("Sound '{}' could not be loaded: {}", full.string(), Mix_GetError());
        return nullptr;
    }
    return std::make_shared<AudioClip>(chunk);
}

std::shared_ptr<AudioClip> Audio::LoadClip(std::span<const std::uint8_t> bytes) {
    if (!EnsureOpen()) return nullptr;
    // The stream reads the caller's bytes in place; they are needed only until the chunk is
    // decoded.
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The stream is closed here: SDL_mixer does not close it on every failure path.
    Mix_Chunk* chunk = stream ? Mix_LoadWAV_RW(stream, 0) : nullptr;
    if (stream) SDL_RWclose(stream);
    if (!chunk) {
        Log().warn("Sound could not be decoded: {}", Mix_GetError());
        return nullptr;
    }
    return std::make_shared<AudioClip>(chunk);
}

void Audio::PlayOneShot(const AudioClip* clip, float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    // Recorded before any test, so a call with no clip or no device still counts.
    ++playCount_;
    lastVolume_ = volume;
    if (!clip || !clip->Raw() || !EnsureOpen()) return;
    // Set the volume on a free channel before playing, so no sample plays louder.
    int channel = Mix_GroupAvailable(-1);
    // With all channels busy the new sound is dropped rather than cutting another off.
    if (channel < 0) return;
    // A volume of 0.5 becomes 64 of the mixer's 128.
    Mix_Volume(channel, static_cast<int>(volume * MIX_MAX_VOLUME));
    Mix_PlayChannel(channel, clip->Raw(), 0);
}

std::shared_ptr<MusicTrack> Audio::LoadMusic(std::string name, std::vector<std::uint8_t> encoded) {
    if (!EnsureOpen()) return nullptr;
    SDL_RWops* stream = SDL_RWFromConstMem(encoded.data(), static_cast<int>(encoded.size()));
    // With freesrc set the mixer closes the stream, also when it fails to decode. The bytes
    // move into the track below; a moved vector keeps its buffer, so the stream stays valid.
    _Mix_Music* music = stream ? Mix_LoadMUS_RW(stream, 1) : nullptr;
    if (!music) {
        Log().warn("Music '{}' could not be decoded: {}", name, Mix_GetError());
        return nullptr;
    }
    return std::make_shared<MusicTrack>(std::move(name), std::move(encoded), music);
}

void Audio::PlayMusic(std::shared_ptr<MusicTrack> track, float volume) {
    if (!track || !EnsureOpen()) return;
    Mix_VolumeMusic(static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    if (Mix_PlayMusic(track->Raw(), -1) != 0) {
        Log().warn("Music '{}' could not be played: {}", track->Name(), Mix_GetError());
        return;
    }
    // Reached only once playback has started, so a failure keeps the earlier reference. The old
    // track is released here, after the mixer has left it.
    music_ = std::move(track);
}

void Audio::StopMusic() {
    if (!music_) return;
    Mix_HaltMusic();
    music_.reset();
}

}  // namespace velmora::engine
