#include "app/music_player.hpp"

#include "app/music_tracks.hpp"
#include "engine/audio/audio.hpp"
#include "engine/engine.hpp"
#include "settings/settings_service.hpp"
#include "ui/scene_names.hpp"

namespace velmora::bootstrap {
namespace {

// The loop a scene plays; empty for a scene without music.
std::string LoopOf(const std::string& scene) {
    if (scene == scenes::kLobbySceneName) return MusicPlayer::kLobbyLoop;
    if (scene == scenes::kMatchSceneName) return MusicPlayer::kMatchLoop;
    return "";
}

}  // namespace

std::shared_ptr<engine::MusicTrack> MusicPlayer::Track(const std::string& loop) {
    // A loop is made and decoded once; one that fails to decode is not tried again.
    auto [found, added] = tracks_.try_emplace(loop);
    if (added) {
        found->second = GetEngine().GetAudio().LoadMusic(
            loop, loop == kLobbyLoop ? MusicTracks::Lobby() : MusicTracks::Match());
    }
    return found->second;
}

void MusicPlayer::Update() {
    const settings::SettingsService* settings = settings::SettingsService::Instance();
    const bool on = settings && settings->MusicEnabled();
    const std::string wanted = on ? LoopOf(GetEngine().ActiveSceneName()) : "";
    if (wanted == asked_) return;
    asked_ = wanted;
    engine::Audio& audio = GetEngine().GetAudio();
    if (wanted.empty()) {
        audio.StopMusic();
        return;
    }
    audio.PlayMusic(Track(wanted), kVolume);
}

}  // namespace velmora::bootstrap
