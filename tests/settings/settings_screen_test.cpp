/*
 * Drives the settings screen in a headless 540 by 960 app and compares what it shows with what
 * SettingsService holds and stores. Settings go in through the service and are read back from
 * switches and labels, or go in through clicks and are read back from the key-value store. Rows
 * count from 0 in the order of the thirteen-value Save: nine switches, speaker, microphone,
 * graphics and language, then colour-blind play and text size.
 */
#include "settings/settings_screen.hpp"

#include <gtest/gtest.h>

#include "engine/headless/headless_app.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/text.hpp"
#include "settings/settings_service.hpp"

namespace velmora::settings {
namespace {

using S = SettingsService;

class SettingsScreenTest : public ::testing::Test {
  protected:
    SettingsScreenTest() {
        service = &engine.CreateNode("Settings").AddComponent<SettingsService>();
        engine::Node& canvas = engine.CreateNode("Canvas");
        canvas.AddComponent<engine::Canvas>();
        canvas.AddComponent<engine::CanvasScaler>();
        canvas.Rect().Stretch();
        screen = &SettingsScreen::Build(canvas);
        app.Frame();
    }
    engine::Node& Find(const char* path) { return *screen->GetNode().Find(path); }

    // `engine` is initialised from `app`, so `app` must stay declared before it; the two pointers
    // are filled in the constructor's body.
    engine::HeadlessApp app{540, 960};
    engine::Engine& engine = app.GetEngine();
    SettingsService* service = nullptr;
    SettingsScreen* screen = nullptr;
};

TEST_F(SettingsScreenTest, OpensWithTheCurrentSettings) {
    service->Save(false, true, true, false, true, false, true, false, true, 0.4f, 1.5f, 2, "ar");
    EXPECT_FALSE(screen->GetNode().ActiveSelf());
    screen->Open();
    EXPECT_TRUE(screen->GetNode().ActiveSelf());
    // Index 0 is sound, saved off; index 4 is push-to-talk, saved on.
    EXPECT_FALSE(screen->Switch(0));
    EXPECT_TRUE(screen->Switch(4));
    EXPECT_FLOAT_EQ(screen->SpeakerVolume(), 0.4f);
    EXPECT_EQ(screen->GraphicsQuality(), 2);
    // The saved "ar" is in effect at once: the screen reads in Arabic, with Arabic digits.
    EXPECT_EQ(Find("Panel/Row9/Value").GetComponent<engine::Text>()->GetText(), "٤٠٪");
    EXPECT_EQ(Find("Panel/Row11/Cycle/Label").GetComponent<engine::Text>()->GetText(), "عالية");
    // Only the language differs from the first Save, and the screen stays open, so the labels must
    // change without another Open: 0.4 now reads "40%".
    service->Save(false, true, true, false, true, false, true, false, true, 0.4f, 1.5f, 2, "en");
    EXPECT_EQ(Find("Panel/Row9/Value").GetComponent<engine::Text>()->GetText(), "40%");
    EXPECT_EQ(Find("Panel/Row11/Cycle/Label").GetComponent<engine::Text>()->GetText(), "HIGH");
    EXPECT_EQ(Find("Panel/Title").GetComponent<engine::Text>()->GetText(), "SETTINGS");
}

TEST_F(SettingsScreenTest, SaveHandsAllThirteenValuesToTheService) {
    screen->Open();
    app.Frame();
    app.Input().Click(Find("Panel/Row0/Switch"));   // sound off
    app.Input().Click(Find("Panel/Row7/Switch"));   // data saver on
    app.Input().Click(Find("Panel/Row9/Less"));     // speaker 90%
    app.Input().Click(Find("Panel/Row10/More"));    // microphone 110%
    app.Input().Click(Find("Panel/Row11/Cycle"));   // graphics HIGH
    app.Input().Click(Find("Panel/Row12/Cycle"));   // language ar
    app.Input().Click(Find("Panel/Row13/Switch"));  // colour-blind play on
    app.Input().Click(Find("Panel/Row14/Cycle"));   // large text
    // The click left the speaker at 90%, so nine steps reach 0 and the other six must not take it
    // below.
    for (int step = 0; step < 15; ++step) screen->StepSpeakerVolume(-1);
    app.Input().Click(Find("Panel/Save"));
    engine::KeyValueStore& store = engine.GetStore();
    // The fallback -1 is no value that Save stores here, so a key that was not written fails its
    // check.
    EXPECT_EQ(store.GetInt(S::KeySound, -1), 0);
    EXPECT_EQ(store.GetInt(S::KeyDataSaver, -1), 1);
    // Wi-Fi only was not clicked: its default, on, is written with the rest.
    EXPECT_EQ(store.GetInt(S::KeyWifiOnly, -1), 1);
    EXPECT_FLOAT_EQ(store.GetFloat(S::KeySpeakerVolume, -1), 0.0f);
    EXPECT_FLOAT_EQ(store.GetFloat(S::KeyMicGain, -1), 1.1f);
    EXPECT_EQ(store.GetInt(S::KeyGraphics, -1), 2);
    EXPECT_EQ(store.GetString(S::KeyLanguage), "ar");
    EXPECT_EQ(store.GetInt(S::KeyColorBlind, -1), 1);
    EXPECT_EQ(store.GetInt(S::KeyTextSize, -1), 1);
    // Saved in Arabic, the switch has already changed every label, this one too.
    EXPECT_EQ(Find("Panel/Status").GetComponent<engine::Text>()->GetText(), "تم حفظ الإعدادات.");
    EXPECT_EQ(Find("Panel/Title").GetComponent<engine::Text>()->GetText(), "الإعدادات");
    app.Input().Click(Find("Panel/Close"));
    EXPECT_FALSE(screen->GetNode().ActiveSelf());
}

}  // namespace
}  // namespace velmora::settings
