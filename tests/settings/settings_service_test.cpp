/*
 * Checks how SettingsService loads, corrects, stores and applies settings in a headless engine. A
 * test puts raw values in the key-value store and creates the service, which loads them, or it
 * calls Save and reads the store, the locale, the graphics settings and the text scale. Load and
 * Save correct some values by different rules, so each is checked by itself. Values meant for
 * loading must be in the store before Create.
 */
#include "settings/settings_service.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "engine/headless/headless_app.hpp"
#include "engine/localization/localization.hpp"
#include "engine/log_capture.hpp"
#include "engine/platform/platform.hpp"
#include "engine/store/key_value_store.hpp"

namespace velmora::settings {
namespace {

using S = SettingsService;

// Create adds a new service on a node of its own; called twice in one test, it makes the duplicate
// that the last test is about. `app` is declared first because `engine` is initialised from it.
class SettingsServiceTest : public ::testing::Test {
  protected:
    engine::KeyValueStore& Store() { return engine.GetStore(); }
    SettingsService& Create() {
        return engine.CreateNode("Settings").AddComponent<SettingsService>();
    }

    engine::HeadlessApp app{100, 100};
    engine::Engine& engine = app.GetEngine();
};

TEST_F(SettingsServiceTest, SoundAndHapticsHoldWhileNoServiceExists) {
    EXPECT_EQ(S::Instance(), nullptr);
    EXPECT_TRUE(S::IsSoundEnabled());
    EXPECT_TRUE(S::IsHapticEnabled());
    // Both are stored as 0, the opposite of the answer without a service, so the false results
    // below must come from the service that loaded them.
    Store().SetInt(S::KeySound, 0);
    Store().SetInt(S::KeyHaptic, 0);
    SettingsService& service = Create();
    EXPECT_EQ(S::Instance(), &service);
    EXPECT_FALSE(S::IsSoundEnabled());
    EXPECT_FALSE(S::IsHapticEnabled());
}

TEST_F(SettingsServiceTest, AFreshInstallTakesTheDefaults) {
    const SettingsService& s = Create();
    EXPECT_TRUE(s.SoundEnabled() && s.MusicEnabled() && s.VoiceEnabled() && s.HapticEnabled());
    EXPECT_TRUE(s.WifiOnly());
    EXPECT_FALSE(s.OpenMic() || s.PushToTalk() || s.TeamVoiceOnly() || s.DataSaver());
    EXPECT_EQ(s.SpeakerVolume(), 1.0f);
    EXPECT_EQ(s.MicGain(), 1.0f);
    EXPECT_EQ(s.GraphicsQuality(), VelmoraGraphicsQuality::Medium);
    EXPECT_EQ(s.Language(), "en");
    EXPECT_FALSE(Store().Has(S::KeySound));  // loading writes nothing
}

TEST_F(SettingsServiceTest, AnArabicDeviceStartsInArabic) {
    // Set before Create: nothing is stored, so the service picks its first language from the
    // device as it starts, and the locale follows without a Save.
    engine.GetPlatform().SetSystemLanguage("Arabic", "ar");
    EXPECT_EQ(Create().Language(), "ar");
    EXPECT_EQ(engine.GetLocalization().SelectedLocale(), "ar");
}

TEST_F(SettingsServiceTest, LoadRules) {
    // One stored value and what the service must make of it. The field that is set decides which
    // type is written; the other two stay unset.
    struct Case {
        const char* key;
        std::optional<int> intValue;
        std::optional<float> floatValue;
        const char* stringValue;
        std::function<bool(const SettingsService&)> check;
    };
    // A switch is on only when 1 is stored, so 2 loads as off. Graphics and text size go to the
    // nearest end of their range: quality 7 gives High, -3 gives Low. Volume and gain are taken as
    // stored, even 1.7 and -0.5; it is Save that limits them. The language must be exactly "ar" to
    // be Arabic: "AR" and "fr" both load as "en".
    const Case cases[] = {
        {S::KeySound, 2, {}, nullptr, [](auto& s) { return !s.SoundEnabled(); }},
        {S::KeyWifiOnly, 0, {}, nullptr, [](auto& s) { return !s.WifiOnly(); }},
        {S::KeyGraphics,
         7,
         {},
         nullptr,
         [](auto& s) { return s.GraphicsQuality() == VelmoraGraphicsQuality::High; }},
        {S::KeyGraphics,
         -3,
         {},
         nullptr,
         [](auto& s) { return s.GraphicsQuality() == VelmoraGraphicsQuality::Low; }},
        {S::KeySpeakerVolume, {}, 1.7f, nullptr, [](auto& s) { return s.SpeakerVolume() == 1.7f; }},
        {S::KeyMicGain, {}, -0.5f, nullptr, [](auto& s) { return s.MicGain() == -0.5f; }},
        {S::KeyLanguage, {}, {}, "fr", [](auto& s) { return s.Language() == "en"; }},
        {S::KeyLanguage, {}, {}, "AR", [](auto& s) { return s.Language() == "en"; }},
        {S::KeyLanguage, {}, {}, "ar", [](auto& s) { return s.Language() == "ar"; }},
        {S::KeyColorBlind, 1, {}, nullptr, [](auto& s) { return s.ColorBlind(); }},
        {S::KeyColorBlind, 2, {}, nullptr, [](auto& s) { return !s.ColorBlind(); }},
        {S::KeyTextSize,
         4,
         {},
         nullptr,
         [](auto& s) { return s.TextSize() == VelmoraTextSize::Large; }},
        {S::KeyTextSize,
         -1,
         {},
         nullptr,
         [](auto& s) { return s.TextSize() == VelmoraTextSize::Normal; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // A new app for each case brings an empty store, so one case's key cannot reach the next.
        engine::HeadlessApp fresh{100, 100};
        engine::KeyValueStore& store = fresh.GetEngine().GetStore();
        if (c.intValue) store.SetInt(c.key, *c.intValue);
        if (c.floatValue) store.SetFloat(c.key, *c.floatValue);
        if (c.stringValue) store.SetString(c.key, c.stringValue);
        EXPECT_TRUE(c.check(fresh.GetEngine().CreateNode("S").AddComponent<SettingsService>()));
    }
}

TEST_F(SettingsServiceTest, PushToTalkWinsOverOpenMicOnLoadAndOnSave) {
    Store().SetInt(S::KeyOpenMic, 1);
    Store().SetInt(S::KeyPushToTalk, 1);
    SettingsService& service = Create();
    EXPECT_FALSE(service.OpenMic());
    EXPECT_TRUE(service.PushToTalk());
    service.Save(true, true, true, true, true, false, true, false, true, 1, 1, 1, "en");
    EXPECT_EQ(Store().GetInt(S::KeyOpenMic, -1), 0);
    EXPECT_EQ(Store().GetInt(S::KeyPushToTalk, -1), 1);
}

// Saving the values that were loaded writes every key back as it was stored.
TEST_F(SettingsServiceTest, SavingTheLoadedValuesStoresThemUnchanged) {
    Store().SetInt(S::KeySound, 0);
    Store().SetInt(S::KeyTeamOnly, 1);
    Store().SetFloat(S::KeySpeakerVolume, 0.25f);
    Store().SetInt(S::KeyGraphics, 2);
    Store().SetString(S::KeyLanguage, "ar");
    SettingsService& service = Create();
    const SettingsValues loaded = service.Values();
    service.Save(loaded);
    // Keys that were not set before loading are written as their defaults: music and Wi-Fi only as
    // 1, open mic as 0, the gain as 1.0.
    const std::pair<const char*, int> ints[] = {
        {S::KeySound, 0},      {S::KeyMusic, 1},    {S::KeyVoice, 1},  {S::KeyOpenMic, 0},
        {S::KeyPushToTalk, 0}, {S::KeyTeamOnly, 1}, {S::KeyHaptic, 1}, {S::KeyDataSaver, 0},
        {S::KeyWifiOnly, 1},   {S::KeyGraphics, 2}};
    for (const auto& [key, value] : ints) EXPECT_EQ(Store().GetInt(key, -1), value) << key;
    EXPECT_EQ(Store().GetFloat(S::KeySpeakerVolume), 0.25f);
    EXPECT_EQ(Store().GetFloat(S::KeyMicGain), 1.0f);
    EXPECT_EQ(Store().GetString(S::KeyLanguage), "ar");
}

TEST_F(SettingsServiceTest, SaveStoresEveryValueByItsRulesAndRaisesChanged) {
    SettingsService& service = Create();
    int changes = 0;
    engine::EventSubscription<> changed(service.Changed, [&] { ++changes; });
    // Input is corrected before it is stored: volume 1.7 becomes 1.0, gain 3.0 becomes 2.0,
    // quality 9 becomes 2 and "AR" becomes "en". Changed is raised once for the whole Save, not
    // once per value.
    service.Save(false, true, false, true, false, true, false, true, false, 1.7f, 3.0f, 9, "AR");
    EXPECT_EQ(changes, 1);
    const std::pair<const char*, int> ints[] = {
        {S::KeySound, 0},      {S::KeyMusic, 1},    {S::KeyVoice, 0},  {S::KeyOpenMic, 1},
        {S::KeyPushToTalk, 0}, {S::KeyTeamOnly, 1}, {S::KeyHaptic, 0}, {S::KeyDataSaver, 1},
        {S::KeyWifiOnly, 0},   {S::KeyGraphics, 2}};
    for (const auto& [key, value] : ints) EXPECT_EQ(Store().GetInt(key, -1), value) << key;
    EXPECT_EQ(Store().GetFloat(S::KeySpeakerVolume), 1.0f);
    EXPECT_EQ(Store().GetFloat(S::KeyMicGain), 2.0f);
    EXPECT_EQ(Store().GetString(S::KeyLanguage), "en");
    EXPECT_FALSE(S::IsSoundEnabled());

    // Only the exact "ar" stays Arabic; a regional tag such as "en-US" is stored as plain "en".
    const std::pair<const char*, const char*> languages[] = {
        {"ar", "ar"}, {"en-US", "en"}, {"", "en"}, {"en", "en"}};
    for (const auto& [given, stored] : languages) {
        service.Save(true, true, true, false, false, false, true, false, true, -0.2f, -0.2f, 0,
                     given);
        EXPECT_EQ(Store().GetString(S::KeyLanguage), stored);
        EXPECT_EQ(service.Language(), stored);
    }
    // The loop saved -0.2 for both. The fallback 5 lies outside either range, so 0.0 shows that
    // the lower limit was stored.
    EXPECT_EQ(Store().GetFloat(S::KeySpeakerVolume, 5), 0.0f);
    EXPECT_EQ(Store().GetFloat(S::KeyMicGain, 5), 0.0f);
}

// Colour-blind play is off on a fresh install and while no service exists; it is stored as 1
// or 0, and the thirteen-value Save, which does not name it, leaves it as it is.
TEST_F(SettingsServiceTest, TheColorBlindSwitchIsStoredAndKeptByTheThirteenValueSave) {
    EXPECT_FALSE(S::IsColorBlind());
    SettingsService& service = Create();
    EXPECT_FALSE(service.ColorBlind());
    SettingsValues values = service.Values();
    values.colorBlind = true;
    service.Save(values);
    EXPECT_EQ(Store().GetInt(S::KeyColorBlind, -1), 1);
    EXPECT_TRUE(S::IsColorBlind());
    service.Save(true, true, true, false, false, false, true, false, true, 1, 1, 1, "en");
    EXPECT_EQ(Store().GetInt(S::KeyColorBlind, -1), 1);
    EXPECT_TRUE(service.ColorBlind());
    // `values` is the copy taken before the thirteen-value Save, so this writes all its fields
    // again with only the switch turned off.
    values.colorBlind = false;
    service.Save(values);
    EXPECT_EQ(Store().GetInt(S::KeyColorBlind, -1), 0);
    EXPECT_FALSE(S::IsColorBlind());
}

// Large text scales every label of the engine at once; the thirteen-value Save keeps it.
TEST_F(SettingsServiceTest, TheTextSizeSetsTheEnginesTextScale) {
    Store().SetInt(S::KeyTextSize, 1);
    SettingsService& service = Create();
    EXPECT_EQ(engine.TextScale(), S::LargeTextScale);
    service.Save(true, true, true, false, false, false, true, false, true, 1, 1, 1, "en");
    EXPECT_EQ(engine.TextScale(), S::LargeTextScale);
    SettingsValues values = service.Values();
    // 7 is past the last size, so Save stores it as 1, which is Large.
    values.textSize = 7;
    service.Save(values);
    EXPECT_EQ(Store().GetInt(S::KeyTextSize, -1), 1);
    values.textSize = static_cast<int>(VelmoraTextSize::Normal);
    service.Save(values);
    EXPECT_EQ(Store().GetInt(S::KeyTextSize, -1), 0);
    EXPECT_EQ(engine.TextScale(), 1.0f);
}

TEST_F(SettingsServiceTest, GraphicsQualitySetsShadowsAndAntiAliasing) {
    SettingsService& service = Create();
    struct Case {
        int quality;
        float shadows;
        int samples;
    };
    // The default is Medium, so starting at 0 makes each Save change the level; a Save that
    // applied nothing would fail within the first two cases.
    for (const Case& c : {Case{0, 0, 0}, Case{1, 18, 2}, Case{2, 36, 4}}) {
        service.Save(true, true, true, false, false, false, true, false, true, 1, 1, c.quality,
                     "en");
        EXPECT_EQ(engine.GetPlatform().Graphics().shadowDistance, c.shadows);
        EXPECT_EQ(engine.GetPlatform().Graphics().antiAliasingSamples, c.samples);
    }
}

TEST_F(SettingsServiceTest, TheLocaleIsTheFirstMatchIgnoringCaseAndAFailureIsLogged) {
    engine::Localization& localization = engine.GetLocalization();
    // The list must be set before Create, which already applies the language. Both "EN-gb" and
    // "en" match "en"; the first in the list wins, even over the exact one.
    localization.SetAvailableLocales({"fr", "EN-gb", "en", "ar-EG"});
    SettingsService& service = Create();
    EXPECT_EQ(localization.SelectedLocale(), "EN-gb");
    service.Save(true, true, true, false, false, false, true, false, true, 1, 1, 1, "ar");
    EXPECT_EQ(localization.SelectedLocale(), "ar-EG");
    // No locale matches "en" now, so the one selected last stays.
    localization.SetAvailableLocales({"fr"});
    service.Save(true, true, true, false, false, false, true, false, true, 1, 1, 2, "en");
    EXPECT_EQ(localization.SelectedLocale(), "ar-EG");

    engine::LogCapture log;
    localization.SetUnavailable(true);
    // The locale step fails with a warning, and the graphics must still be applied: quality goes
    // from 2 to 0, which takes the shadow distance from 36 to 0.
    service.Save(true, true, true, false, false, false, true, false, true, 1, 1, 0, "en");
    EXPECT_TRUE(log.Contains(spdlog::level::warn, "Localization apply skipped: "));
    EXPECT_EQ(engine.GetPlatform().Graphics().shadowDistance, 0);
}

TEST_F(SettingsServiceTest, ASecondServiceDestroysItselfAndTheFirstSurvivesSceneLoads) {
    engine.RegisterScene("Next", [](engine::Engine&) {});
    SettingsService& first = Create();
    Create();
    // A frame runs so that the duplicate can go before the scene changes. "Next" adds no nodes, so
    // a service found after the load must have been carried over.
    app.Frame();
    engine.LoadScene("Next");
    app.Frame();
    EXPECT_EQ(S::Instance(), &first);
    EXPECT_EQ(engine.FindComponent<SettingsService>(), &first);
}

}  // namespace
}  // namespace velmora::settings
