/*
 * Checks which loop plays as scenes and the music setting change, and that both built-in tracks
 * are long, loud and seamless. The fixture builds a headless engine whose scenes are empty, so the
 * player is driven by scene loads and settings saves alone. The tests read the outcome from the
 * engine's audio through Playing(), which runs frames first.
 */
#include "app/music_player.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/music_tracks.hpp"
#include "engine/audio/audio.hpp"
#include "engine/headless/headless_app.hpp"
#include "settings/settings_service.hpp"
#include "ui/scene_names.hpp"

namespace velmora::bootstrap {
namespace {

class MusicPlayerTest : public ::testing::Test {
  protected:
    MusicPlayerTest() {
        for (const char* scene :
             {scenes::kBootstrapSceneName, scenes::kLobbySceneName, scenes::kMatchSceneName}) {
            engine.RegisterScene(scene, [](engine::Engine&) {});
        }
        // Both nodes are marked as survivors, so the same player and settings live through each
        // LoadScene.
        for (const char* name : {"Settings", "Music"}) engine.MarkSurvivor(engine.CreateNode(name));
        settings = &engine.FindNode("Settings")->AddComponent<settings::SettingsService>();
        engine.FindNode("Music")->AddComponent<MusicPlayer>();
    }

    // The loop playing after the next frames; empty for silence.
    std::string Playing() {
        // The scene load or saved setting before this call gets two frames to reach the audio.
        app.Frames(2);
        const engine::MusicTrack* track = engine.GetAudio().PlayingMusic();
        return track ? track->Name() : "";
    }

    void SetMusic(bool on) {
        settings::SettingsValues values = settings->Values();
        values.music = on;
        settings->Save(values);
    }

    // `app` must stay declared before `engine`: members are initialised in declaration order, and
    // the reference is taken from it.
    engine::HeadlessApp app{64, 64};
    engine::Engine& engine = app.GetEngine();
    settings::SettingsService* settings = nullptr;
};

TEST_F(MusicPlayerTest, EachSceneHasItsLoopAndTheSettingSwitchesItAtOnce) {
    engine.LoadScene(scenes::kBootstrapSceneName);
    EXPECT_EQ(Playing(), "");
    engine.LoadScene(scenes::kLobbySceneName);
    EXPECT_EQ(Playing(), MusicPlayer::kLobbyLoop);
    engine.LoadScene(scenes::kMatchSceneName);
    EXPECT_EQ(Playing(), MusicPlayer::kMatchLoop);
    SetMusic(false);
    EXPECT_EQ(Playing(), "");
    engine.LoadScene(scenes::kLobbySceneName);
    EXPECT_EQ(Playing(), "");
    // The lobby was loaded while music was off, so switching it on must start that scene's loop,
    // not the match loop that was playing when it was switched off.
    SetMusic(true);
    EXPECT_EQ(Playing(), MusicPlayer::kLobbyLoop);
}

TEST(MusicTracksTest, EachLoopIsHeardAndJoinsItsEndToItsStartWithoutAClick) {
    for (const auto& wav : {MusicTracks::Lobby(), MusicTracks::Match()}) {
        // The first 44 bytes are skipped as the WAV header. This check also keeps the unsigned
        // subtraction below from wrapping round.
        ASSERT_GT(wav.size(), 44u);
        std::vector<std::int16_t> samples((wav.size() - 44) / 2);
        std::memcpy(samples.data(), wav.data() + 44, samples.size() * 2);
        ASSERT_GT(samples.size(), static_cast<size_t>(MusicTracks::SampleRate) * 10);
        int loudest = 0, largestStep = 0;
        for (size_t i = 0; i < samples.size(); ++i) {
            loudest = std::max(loudest, std::abs(samples[i]));
            const int next = samples[(i + 1) % samples.size()];
            // The step from the last sample back to the first is left out; counted here, it would
            // be compared with itself below and the check could not fail.
            if (i + 1 < samples.size())
                largestStep = std::max(largestStep, std::abs(next - samples[i]));
        }
        EXPECT_GT(loudest, 20000);
        EXPECT_LE(std::abs(samples.front() - samples.back()), largestStep);
    }
}

}  // namespace
}  // namespace velmora::bootstrap
