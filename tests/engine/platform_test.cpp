#include "engine/platform/platform.hpp"

#include <gtest/gtest.h>

#include "engine/audio/audio.hpp"
#include "engine/headless/headless_app.hpp"

namespace velmora::engine {
namespace {

TEST(PlatformTest, LanguageComesFromTheLocaleString) {
    struct Case {
        const char* locale;
        const char* code;
        const char* name;
    };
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

TEST(PlatformTest, OverridesReplaceTheSystemFacts) {
    HeadlessApp app(320, 640);
    Platform& platform = app.GetEngine().GetPlatform();
    EXPECT_EQ(platform.Screen().width, 320);
    EXPECT_EQ(platform.SafeArea(), (RectF{0, 0, 320, 640}));
    platform.SetSafeArea(RectF{0, 40, 320, 560});
    platform.SetSystemLanguage("Arabic", "ar");
    platform.SetNetworkReachability(Reachability::NotReachable);
    EXPECT_EQ(platform.SafeArea().y, 40);
    EXPECT_EQ(platform.SystemLanguageCode(), "ar");
    EXPECT_EQ(platform.NetworkReachability(), Reachability::NotReachable);
    EXPECT_FALSE(platform.AppVersion().empty());

    platform.SetClipboardText("ROOM42");
    EXPECT_EQ(platform.ClipboardText(), "ROOM42");
    EXPECT_TRUE(platform.OpenUrl("https://example.org/update"));
    EXPECT_EQ(platform.OpenedUrls().back(), "https://example.org/update");
    EXPECT_FALSE(platform.OpenUrl("file:///etc/passwd"));
    EXPECT_EQ(platform.OpenedUrls().size(), 1u);

    EXPECT_TRUE(platform.RequestMicrophonePermission());
    platform.SetMicrophonePermission(MicrophonePermission::Denied);
    EXPECT_FALSE(platform.RequestMicrophonePermission());

    platform.SetAvailableLocales({"en-GB", "ar"});
    EXPECT_EQ(platform.AvailableLocales().front(), "en-GB");
    platform.SetLocalesUnavailable(true);
    EXPECT_THROW(platform.AvailableLocales(), std::runtime_error);

    platform.SetGraphics({36, 4});
    EXPECT_EQ(platform.Graphics().antiAliasingSamples, 4);
    platform.Vibrate();
    EXPECT_EQ(platform.VibrationCount(), 1);
}

TEST(AudioTest, OneShotsAreCountedEvenWithoutAClip) {
    HeadlessApp app(16, 16);
    Audio& audio = app.GetEngine().GetAudio();
    audio.PlayOneShot(nullptr, 0.42f);
    audio.PlayOneShot(nullptr, 7.0f);
    EXPECT_EQ(audio.PlayCount(), 2);
    EXPECT_FLOAT_EQ(audio.LastVolume(), 1.0f);
}

}  // namespace
}  // namespace velmora::engine
