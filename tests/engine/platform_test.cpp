/*
 * Checks the engine's view of the system and its audio in headless apps. System facts such as safe
 * area, language, network and permissions are first read or set through Platform and then read
 * back, so the tests do not depend on the machine. The audio tests write a small WAV file, load it
 * from disk and from memory, and follow playback through the play count and last volume instead of
 * listening.
 */
#include "engine/platform/platform.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/headless/headless_app.hpp"
#include "engine/platform/system_ids.hpp"
#include "tests/support/temp_path.hpp"

namespace velmora::engine {
namespace {

TEST(PlatformTest, LanguageComesFromTheLocaleString) {
    struct Case {
        const char* locale;
        const char* code;
        const char* name;
    };
    // The code is the part before the underscore. The locale "C" names no language and counts as
    // English, while an unknown code is kept and only its name becomes "Unknown".
    const Case cases[] = {{"ar_EG.UTF-8", "ar", "Arabic"},
                          {"en_US.UTF-8", "en", "English"},
                          {"C", "en", "English"},
                          {"fr", "fr", "French"},
                          {"xx_YY", "xx", "Unknown"}};
    for (const auto& c : cases) {
        auto [code, name] = LanguageFromLocale(c.locale);
        EXPECT_EQ(code, c.code) << c.locale;
        EXPECT_EQ(name, c.name) << c.locale;
    }
}

TEST(SystemIdsTest, UuidsAreVersionFourHexWithoutHyphens) {
    std::string a = NewUuidHex();
    std::string b = NewUuidHex();
    EXPECT_EQ(a.size(), 32u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    // Without hyphens, the version digit of a UUID is at index 8 + 4 = 12 and the variant digit at
    // 16; the variant's two fixed top bits, 10, leave 8, 9, a or b.
    EXPECT_EQ(a[12], '4');
    EXPECT_NE(std::string("89ab").find(a[16]), std::string::npos);
    EXPECT_NE(a, b);
    EXPECT_LE(TickCountMilliseconds(), TickCountMilliseconds());
}

TEST(PlatformTest, OverridesReplaceTheSystemFacts) {
    HeadlessApp app(320, 640);
    Platform& platform = app.GetEngine().GetPlatform();
    EXPECT_EQ(platform.Screen().width, 320);
    // Until it is overridden, the safe area is the whole screen.
    EXPECT_EQ(platform.SafeArea(), (RectF{0, 0, 320, 640}));
    platform.SetSafeArea(RectF{0, 40, 320, 560});
    platform.SetSystemLanguage("Arabic", "ar");
    platform.SetNetworkReachability(Reachability::NotReachable);
    EXPECT_EQ(platform.SafeArea().y, 40);
    auto [low, high] = platform.SafeAreaAnchors();  // 40 px off the top and the bottom of 640
    EXPECT_FLOAT_EQ(low.y, 40.0f / 640.0f);
    EXPECT_FLOAT_EQ(high.y, 600.0f / 640.0f);
    EXPECT_FLOAT_EQ(high.x, 1.0f);
    EXPECT_EQ(platform.SystemLanguageCode(), "ar");
    EXPECT_EQ(platform.NetworkReachability(), Reachability::NotReachable);
    EXPECT_FALSE(platform.AppVersion().empty());

    platform.SetClipboardText("ROOM42");
    EXPECT_EQ(platform.ClipboardText(), "ROOM42");
    EXPECT_TRUE(platform.OpenUrl("https://example.org/update"));
    EXPECT_EQ(platform.OpenedUrls().back(), "https://example.org/update");
    // A file URL is refused and not recorded, so the list still holds the one entry from before.
    EXPECT_FALSE(platform.OpenUrl("file:///etc/passwd"));
    EXPECT_EQ(platform.OpenedUrls().size(), 1u);

    // Permission is granted by default in a headless app; the override then turns the same request
    // down.
    EXPECT_TRUE(platform.RequestMicrophonePermission());
    platform.SetMicrophonePermission(MicrophonePermission::Denied);
    EXPECT_FALSE(platform.RequestMicrophonePermission());

    platform.SetGraphics({36, 4});
    EXPECT_EQ(platform.Graphics().antiAliasingSamples, 4);
    platform.Vibrate();
    EXPECT_EQ(platform.VibrationCount(), 1);
}

// A tenth of a second of 8-bit mono silence as a WAV file.
std::filesystem::path WriteSilentWav(const std::filesystem::path& folder) {
    auto path = folder / "silence.wav";
    const std::uint32_t samples = 2205;
    // Closed when the function returns, so the file is complete by the time the caller opens it.
    std::ofstream out(path, std::ios::binary);
    // The helpers write numbers in the machine's own byte order, which matches WAV on
    // little-endian machines.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8 bytes: the 44-byte header minus 8 is 36, plus one byte
    // for each sample.
    u32(36 + samples);
    out.write("WAVEfmt ", 8);
    // The format block: 16 bytes long, PCM, one channel, 22050 samples a second, 22050 bytes a
    // second, 1 byte per frame and 8 bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    u32(22050);
    u16(1);
    u16(8);
    out.write("data", 4);
    u32(samples);
    // Samples of 8 bits are unsigned in WAV, so silence is the midpoint 128, not 0.
    out.write(std::string(samples, static_cast<char>(128)).data(), samples);
    return path;
}

TEST(AudioTest, AClipLoadsAndPlaysOnTheDummyDevice) {
    // Declared before the app, so the folder outlives the engine that reads from it.
    const velmora::testing::TempFolder folder("velmora-audio-test");
    auto file = WriteSilentWav(folder.Path());
    HeadlessApp app(16, 16);
    Audio& audio = app.GetEngine().GetAudio();
    auto clip = audio.LoadClip(file);
    ASSERT_NE(clip, nullptr);
    audio.PlayOneShot(clip.get(), 0.42f);
    EXPECT_EQ(audio.PlayCount(), 1);
    EXPECT_FLOAT_EQ(audio.LastVolume(), 0.42f);
    // A missing file gives a null clip, not an exception; so do the four bytes of garbage below.
    EXPECT_EQ(audio.LoadClip("sounds/missing.wav"), nullptr);
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    EXPECT_NE(audio.LoadClip(std::span<const std::uint8_t>(bytes)), nullptr);
    const std::uint8_t garbage[] = {1, 2, 3, 4};
    EXPECT_EQ(audio.LoadClip(std::span<const std::uint8_t>(garbage)), nullptr);
    clip.reset();
}

TEST(AudioTest, OneShotsAreCountedEvenWithoutAClip) {
    HeadlessApp app(16, 16);
    Audio& audio = app.GetEngine().GetAudio();
    audio.PlayOneShot(nullptr, 0.42f);
    audio.PlayOneShot(nullptr, 7.0f);
    EXPECT_EQ(audio.PlayCount(), 2);
    // The volume of 7 is limited to 1, even though there is no clip to play.
    EXPECT_FLOAT_EQ(audio.LastVolume(), 1.0f);
}

}  // namespace
}  // namespace velmora::engine
