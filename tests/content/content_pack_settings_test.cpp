/*
 * Checks how a pack manager registers itself for the app and where it takes its two network
 * switches from. The fixture offers a headless engine, and each test adds the manager as a
 * component. Settings reach the manager from a SettingsService in the same engine, so the second
 * test creates that service first.
 */
#include <gtest/gtest.h>

#include "content/content_pack_access.hpp"
#include "content/content_pack_manager.hpp"
#include "engine/headless/headless_app.hpp"
#include "engine/store/key_value_store.hpp"
#include "settings/settings_service.hpp"

namespace velmora::content {
namespace {

using settings::SettingsService;

class ContentPackSettingsTest : public ::testing::Test {
  protected:
    ContentPackManager& StartManager() {
        return engine.CreateNode("[Velmora Content]").AddComponent<ContentPackManager>();
    }

    // The order matters: `engine` and `binding` refer to the app, so they are declared after it
    // and go before it.
    engine::HeadlessApp app{100, 100};
    engine::Engine& engine = app.GetEngine();
    engine::Engine::Binding binding{engine};
};

TEST_F(ContentPackSettingsTest, TheManagerStartsAsTheAppsPacksAndLeavesWithItsEnd) {
    EXPECT_EQ(ContentPackAccess::Current(), nullptr);
    ContentPackManager& packs = StartManager();
    EXPECT_EQ(ContentPackAccess::Current(), &packs);
    engine.Destroy(packs.GetNode());
    // The end of the manager is looked for after one frame, in which no time passes.
    app.Frame(0);
    EXPECT_EQ(ContentPackAccess::Current(), nullptr);
}

TEST_F(ContentPackSettingsTest, TheSwitchesFollowTheSettingsAtStartAndAfterEverySave) {
    struct Case {
        bool dataSaver;
        bool wifiOnly;
    };
    // Both values are the opposite of the defaults (data saver off, Wi-Fi only on), so defaults
    // cannot pass for stored settings.
    engine.GetStore().SetInt(SettingsService::KeyDataSaver, 1);
    engine.GetStore().SetInt(SettingsService::KeyWifiOnly, 0);
    SettingsService& service = engine.CreateNode("Settings").AddComponent<SettingsService>();
    ContentPackManager& packs = StartManager();
    EXPECT_TRUE(packs.DataSaver());
    EXPECT_FALSE(packs.WifiOnly());
    // Starting from on and off, each case flips exactly one switch, so a mix-up of the two would
    // show.
    for (const Case c : {Case{false, false}, Case{false, true}, Case{true, true}}) {
        settings::SettingsValues values = service.Values();
        values.dataSaver = c.dataSaver;
        values.wifiOnly = c.wifiOnly;
        service.Save(values);
        // No frame runs after Save, so the manager must have the new values by the time Save
        // returns.
        EXPECT_EQ(packs.DataSaver(), c.dataSaver);
        EXPECT_EQ(packs.WifiOnly(), c.wifiOnly);
    }
}

TEST_F(ContentPackSettingsTest, WithoutSettingsTheDefaultsHold) {
    ContentPackManager& packs = StartManager();
    EXPECT_FALSE(packs.DataSaver());
    EXPECT_TRUE(packs.WifiOnly());
}

}  // namespace
}  // namespace velmora::content
