/*
 * Runs the events panel of a real client against a real test server, with a fixed clock and a
 * rewritten event list, to check how event pictures arrive. The fixture prepares the clock and
 * rules before the server starts, and the server before the client connects. The tests then change
 * the reported network, open the panel and wait for rows to show either their art or the retry
 * placeholder. Opening the panel is what starts background downloads, so the network must be set
 * before it. Every test runs once per screen shape.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "content/content_pack_manager.hpp"
#include "engine/engine.hpp"
#include "engine/event.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "lobby/events_panel_controller.hpp"
#include "lobby/lobby_controller.hpp"
#include "tests/app/support/game_client.hpp"
#include "tests/networking/support/test_server.hpp"
#include "tests/support/temp_path.hpp"

namespace velmora::testing {
namespace {

// 2026-12-21 12:00 UTC: "Winter Rush" runs; the rules below move "Neon Nights" to run too.
constexpr std::int64_t kInRush = 1797854400;

// A screen size with the short name that goes into picture files and test names.
struct Shape {
    const char* name;
    engine::ScreenSize screen;
};
constexpr Shape kShapes[] = {{"9x16", {1080, 1920}}, {"16x9", {1920, 1080}}};

// The events panel against a real server whose two running events take their art from the
// two shipped packs: on mobile data the background downloads are refused and each row offers
// RETRY; RETRY fetches its pack at once, and on wifi a new opening fetches the other.
class EventsArtTest : public ::testing::TestWithParam<Shape> {
  protected:
    // The order of these members matters: they are built from top to bottom, each using the ones
    // above, and destroyed in reverse. The client thus goes before its server, and the server
    // before the folder with its clock and rules.
    TempFolder scratch{"velmora-events-art"};
    std::filesystem::path clock = scratch.Path() / "clock";
    std::filesystem::path rules = RulesWithBothEvents(scratch.Path() / "rules");
    networking::testing::TestServer server{[this](server::ServerConfig& config) {
        std::ofstream(clock) << kInRush << "\n";
        config.TestClockFile = clock;
        config.RulesDir = rules;
    }};
    GameClient a{server.ClientSettings(), NewDataFolder(), GetParam().screen};

    // Static because it runs while the fixture's members are still being built. It copies the
    // shipped rules and replaces only events.json, so everything else behaves as shipped. Both
    // events start at the same second, 36 hours before kInRush, and end at different times.
    static std::filesystem::path RulesWithBothEvents(const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder);
        for (const auto& file : std::filesystem::directory_iterator(VELMORA_RULES_DIR)) {
            if (file.path().extension() == ".json") {
                std::filesystem::copy_file(file.path(), folder / file.path().filename());
            }
        }
        std::ofstream(folder / "events.json", std::ios::trunc) << R"({"events": [
            {"id": "winter_rush", "title": "Winter Rush", "startsAt": 1797724800,
             "endsAt": 1799020800, "coinMultiplier": 1.5, "xpMultiplier": 2,
             "contentLabel": "skins-classic"},
            {"id": "neon_nights", "title": "Neon Nights", "startsAt": 1797724800,
             "endsAt": 1802649600, "coinMultiplier": 2, "xpMultiplier": 1.5,
             "contentLabel": "skins-neon"}]})";
        return folder;
    }

    // Needs a lobby, so every test waits for one before calling it.
    lobby::EventsPanelController& Events() { return *a.Lobby()->eventsController; }
    lobby::EventRowView& Row(std::size_t i) { return *Events().frame.rows[i]; }

    bool Pump(const std::function<bool()>& done) { return PumpUntil({&a}, done); }

    // Small ranges, so that a download takes steps the placeholder can show.
    void UseSmallRanges() {
        // Points the pack manager at the test server with 64 KiB ranges, keeping the client's own
        // content folder. It must run before the panel is opened, so that the downloads use these
        // options.
        const networking::GameServerSettings settings = server.ClientSettings();
        content::ContentPackOptions options;
        options.baseUrl =
            settings.scheme + "://" + settings.host + ":" + std::to_string(settings.port);
        options.trustAnchorFile = settings.trustAnchorFile;
        options.folder = a.DataFolder() / "content";
        options.chunkBytes = 64 << 10;
        engine::Engine::Binding binding(a.Engine());
        content::ContentPackManager* packs = content::ContentPackManager::Instance();
        packs->Configure(std::move(options));
        // Configuring abandons the start's catalogue check when it still runs: check again.
        engine::Task<> checked = packs->InitializeAsync();
        ASSERT_TRUE(Pump([&] { return checked.IsDone(); }));
        checked.Result();
    }

    void SetNetwork(engine::Reachability reachability) {
        a.Engine().GetPlatform().SetNetworkReachability(reachability);
    }

    // The image and the placeholder share a row and must never show together, so both flags are
    // checked, along with a picture really being set.
    bool ShowsArt(std::size_t i) {
        lobby::EventRowView& row = Row(i);
        return row.artImage->GetNode().ActiveSelf() && !row.placeholder->ActiveSelf() &&
               row.artImage->GetSprite().Valid();
    }
    // The exact wording matters, because the placeholder is also what shows the percentage while a
    // download runs.
    bool ShowsFailure(std::size_t i) {
        lobby::EventRowView& row = Row(i);
        return row.placeholder->ActiveSelf() && !row.artImage->GetNode().ActiveSelf() &&
               row.placeholderText->GetText() == "ART NOT DOWNLOADED" &&
               row.retryButton->GetNode().ActiveSelf();
    }

    // Builds a name such as events-art-9x16.png and removes any earlier file, so that its
    // existence afterwards proves this run wrote it.
    void Shoot(const std::string& name) {
        const std::filesystem::path folder =
            std::filesystem::path(VELMORA_SCREENSHOT_DIR) / "shapes";
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / (name + "-" + GetParam().name + ".png");
        std::filesystem::remove(file);
        a.Screenshot(file);
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }
};

TEST_P(EventsArtTest, ThePlaceholderOffersRetryAndThePictureFollowsThePack) {
    ASSERT_TRUE(Pump([&] { return a.Lobby() && a.Lobby()->CurrentProfile(); }));
    UseSmallRanges();
    // Set before the panel opens, so that its background downloads meet the mobile data policy.
    SetNetwork(engine::Reachability::ViaCarrier);

    ASSERT_TRUE(a.Tap("Events"));
    // The row count is tested first, which keeps the two row lookups from reaching past the end
    // while the list is still empty.
    ASSERT_TRUE(Pump([&] {
        return Events().frame.rows.size() >= 2 && ShowsFailure(0) && ShowsFailure(1);
    })) << "wifi only: the background downloads are refused";
    EXPECT_EQ(Row(0).eventText->GetText(),
              "WINTER RUSH\nCOINS x1.5   \u2022   XP x2\nEnds: 2027-01-04 00:00 UTC");
    EXPECT_EQ(Row(1).eventText->GetText(),
              "NEON NIGHTS\nCOINS x2   \u2022   XP x1.5\nEnds: 2027-02-15 00:00 UTC");
    EXPECT_EQ(Events().frame.statusText->GetText(), "") << "a refused download says nothing there";
    Shoot("events-art-refused");

    {
        // Both rows offer RETRY at this point, so the first row's own button is clicked directly
        // instead of being looked up by name.
        engine::Engine::Binding binding(a.Engine());
        a.App().Input().Click(Row(0).retryButton->GetNode());
    }
    // What the placeholder says after each progress report: the click has subscribed the panel,
    // which therefore hears each report first. Several reports may fall into one frame, so
    // sampling once per frame could miss them all.
    std::vector<std::string> shown;
    // `shown` is declared before the subscription and so outlives it, which the callback needs as
    // it writes there. The pack's name is ignored, since only the first row's text is recorded.
    engine::EventSubscription<const std::string&, float> progress(
        content::ContentPackManager::Instance()->ProgressChanged,
        [&](const std::string&, float) { shown.push_back(Row(0).placeholderText->GetText()); });
    ASSERT_TRUE(Pump([&] { return ShowsArt(0); }))
        << "RETRY is the player's own download, which the policy does not hold back";
    EXPECT_NE(std::find_if(shown.begin(), shown.end(),
                           [](const std::string& text) {
                               // Any value short of the end will do, such as "DOWNLOADING ART
                               // 40%". The final 100% alone would not prove that the placeholder
                               // moved along with the download.
                               return text.rfind("DOWNLOADING ART ", 0) == 0 &&
                                      text != "DOWNLOADING ART 100%";
                           }),
              shown.end())
        << "the placeholder follows the download";
    // Holding the shared pointer keeps this texture alive while the panel closes and opens again,
    // so the later comparison can't be fooled by a new texture at the same address.
    const std::shared_ptr<engine::Texture> picture = Row(0).artImage->GetSprite().texture;
    EXPECT_EQ(picture->Width(), 640);
    EXPECT_EQ(picture->Height(), 192);
    EXPECT_TRUE(ShowsFailure(1)) << "the other pack was not asked for";

    // Changing the network is not relied on to fetch anything: the panel is closed and opened
    // again, and that opening asks for the second pack.
    SetNetwork(engine::Reachability::ViaLocalArea);
    ASSERT_TRUE(a.Tap("EventsPanelBack"));
    ASSERT_TRUE(a.Tap("Events"));
    ASSERT_TRUE(Pump([&] { return ShowsArt(0) && ShowsArt(1); }))
        << "on wifi the opening fetches the missing pack in the background";
    EXPECT_NE(Row(1).artImage->GetSprite().texture, picture) << "each event has its own picture";
    Shoot("events-art");
}

// Before either event: the panel says none runs and shows the one that comes next, with its
// start and its picture.
TEST_P(EventsArtTest, WhenNoneRunsTheNextEventShowsWithItsStart) {
    // Twelve days before kInRush is ten and a half days before both events start, so neither is
    // running. Of the two equal starts, the one listed first is expected as the next.
    std::ofstream(clock, std::ios::trunc) << kInRush - 12 * 86400 << "\n";
    ASSERT_TRUE(Pump([&] { return a.Lobby() && a.Lobby()->CurrentProfile(); }));
    // On wifi the picture comes without RETRY being pressed.
    SetNetwork(engine::Reachability::ViaLocalArea);
    ASSERT_TRUE(a.Tap("Events"));
    ASSERT_TRUE(Pump([&] { return !Events().frame.rows.empty() && ShowsArt(0); }));
    EXPECT_EQ(Events().eventsText->GetText(), "No active events right now.");
    EXPECT_EQ(Row(0).eventText->GetText(),
              "NEXT: WINTER RUSH\nCOINS x1.5   \u2022   XP x2\nStarts: 2026-12-20 00:00 UTC");
    // Rows beyond the first may still exist as long as they are hidden. Stepping past the first is
    // valid because the wait above required at least one row.
    EXPECT_TRUE(std::none_of(Events().frame.rows.begin() + 1, Events().frame.rows.end(),
                             [](lobby::EventRowView* row) { return row->GetNode().ActiveSelf(); }))
        << "only the next event";
    Shoot("events-next");
}

INSTANTIATE_TEST_SUITE_P(Shapes, EventsArtTest, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             // Gives names like Shape9x16, so a failure tells which screen it
                             // happened on.
                             return std::string("Shape") + info.param.name;
                         });

}  // namespace
}  // namespace velmora::testing
