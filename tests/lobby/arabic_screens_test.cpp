/*
 * Drives two real clients and some bare headless scenes in Arabic, and fails on any visible text
 * that is neither from the string tables nor marked as data, or that shows an internal identifier.
 * The long test moves both clients from stop to stop, waiting for each screen's content before
 * Walk checks everything visible. The language has to be chosen and table marking switched on
 * before such a check means anything. Further tests cover the language switch, take pictures, and
 * try the two text checks on small scenes with known answers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "app/bootstrap_scene.hpp"
#include "app/velmora_app_bootstrap.hpp"
#include "engine/headless/headless_app.hpp"
#include "engine/localization/localization.hpp"
#include "lobby/friends_panel_controller.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "settings/settings_service.hpp"
#include "tests/app/support/identifier_texts.hpp"
#include "tests/app/support/table_texts.hpp"
#include "tests/lobby/online_fixture.hpp"

namespace velmora::testing {
namespace {

// Two players in Arabic walk every screen and panel; at each stop every visible text must
// have come from the string tables.
class ArabicScreensTest : public OnlineFixture {
  protected:
    // Two apps live in this process and Instance() takes no client, so the client's engine is
    // bound while its settings are read and saved. The values are copied and only the language is
    // changed, which keeps the player's other settings.
    static void ChooseArabic(GameClient& client) {
        engine::Engine::Binding bound(client.Engine());
        settings::SettingsValues values = settings::SettingsService::Instance()->Values();
        values.language = "ar";
        settings::SettingsService::Instance()->Save(values);
    }
    static engine::Localization& Tables(GameClient& client) {
        return client.Engine().GetLocalization();
    }
    static std::string Text(GameClient& client, const char* key) {
        return Tables(client).Text(key);
    }
    // Gives both apps a few more rounds without waiting for anything in particular: the condition
    // counts its own calls and holds at the eleventh.
    void Settle() {
        int rounds = 0;
        PumpUntil({&a, &b}, [&] { return ++rounds > 10; });
    }
    // Checks what `client` shows now: every text from the tables, no identifier among them;
    // `where` names the stop in a failure.
    void Walk(GameClient& client, const std::string& where) {
        Settle();
        // ADD_FAILURE does not stop the test, so one run lists every stray text of every stop it
        // reaches.
        for (const std::string& text : TextsNotFromTheTables(client.Engine())) {
            ADD_FAILURE() << where << ": " << text;
        }
        // The players' names and ids are data the profile and the plates show on purpose.
        std::set<std::string> names;
        // Both players are excepted whichever client is checked, because each one's screens also
        // show the other's name.
        for (GameClient* player : {&a, &b}) {
            names.insert(player->Quorvi()->Session()->Username());
            names.insert(player->Quorvi()->Session()->UserId());
        }
        // A second check is needed because text marked as data passes the first one: an item id
        // set with Verbatim would go unnoticed there.
        for (const std::string& text : IdentifierTexts(client.Engine(), itemIds, names)) {
            ADD_FAILURE() << where << ", an identifier: " << text;
        }
    }
    // Read from the catalogue once for each test, so a new item is covered without a change here.
    const std::set<std::string> itemIds = CatalogItemIds(VELMORA_CATALOG_FILE);
    // Opens a panel by its home button, waits until `ready` holds, checks it and goes back.
    void Visit(GameClient& client, const char* button, const char* back,
               const std::function<bool()>& ready) {
        // A failed ASSERT leaves only this helper, and the calling test goes on with its next
        // stop. A `ready` that never holds is reported, but the panel is still checked and closed,
        // so that later taps start from the right screen.
        ASSERT_TRUE(client.Tap(button)) << button;
        EXPECT_TRUE(PumpUntil({&a, &b}, ready)) << button;
        Walk(client, button);
        // A null `back` leaves the panel open for a following stop that is reached from inside it.
        if (back) {
            ASSERT_TRUE(client.Tap(back)) << back;
        }
    }
    static bool Shows(GameClient& client, const char* node) { return !client.TextOf(node).empty(); }
    // Finds the other player's row by user id and gives an empty string while the row or its State
    // child is not there, so a polling condition simply keeps waiting.
    std::string StateOf(GameClient& client, GameClient& other) {
        engine::Node* row =
            client.Engine().FindNode("Friend_" + other.Quorvi()->Session()->UserId());
        engine::Node* state = row ? row->FindChild("State") : nullptr;
        return state ? state->GetComponent<engine::Text>()->GetText() : "";
    }
};

// One continuous session: every stop relies on the screen the previous one left behind, so a stop
// can't be moved or dropped without checking the taps around it.
TEST_F(ArabicScreensTest, EveryVisibleTextComesFromTheStringTables) {
    StartBoth();
    for (GameClient* client : {&a, &b}) {
        ChooseArabic(*client);
        // Every test here that calls TextsNotFromTheTables switches marking on first, and before
        // the texts it looks at are checked.
        Tables(*client).SetMarkTableTexts(true);
        // English texts come from the tables too, so without this guard the whole walk could pass
        // without showing any Arabic.
        ASSERT_TRUE(Tables(*client).IsRightToLeft());
    }
    Walk(a, "home");
    Visit(a, "ProfileButton", "ProfilePanelBack", [&] { return Shows(a, "PlayerId"); });
    // No back button: the next stop taps QuickOneVsOne on the panel opened here. A `ready` that is
    // true at once leaves the waiting to Settle inside Walk.
    Visit(a, "PlayOnline", nullptr, [] { return true; });
    // Only a searches, so the search screen stays up to be checked until Cancel is tapped.
    Visit(a, "QuickOneVsOne", "Cancel", [&] { return Shows(a, "SearchWaited"); });
    // The tap itself is the condition: it is retried each round until the cancelled search lets
    // the button be tapped, and the first success ends the wait.
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return a.Tap("ModePanelBack"); }));
    Visit(a, "PlayOffline", "OfflinePanelBack", [] { return true; });
    Visit(a, "PrivateRoom", "PrivatePanelBack", [] { return true; });
    Visit(a, "Store", "StorePanelBack", [&] { return Shows(a, "StoreWallet"); });
    // The node alone is not enough, as a row can exist while it or a parent is hidden. Rewards
    // stays open because OpenChests is tapped from it; it is closed after the chests stop.
    Visit(a, "Rewards", nullptr, [&] {
        engine::Node* mission = a.Engine().FindNode("Mission0");
        return mission && mission->ActiveInHierarchy();
    });
    Visit(a, "OpenChests", "ChestsPanelBack", [&] {
        engine::Node* chest = a.Engine().FindNode("FreeChest");
        return chest && !chest->FindChild("Label")->GetComponent<engine::Text>()->GetText().empty();
    });
    ASSERT_TRUE(a.Tap("RewardsPanelBack"));
    Visit(a, "Season", "SeasonPanelBack", [&] { return Shows(a, "SeasonTitle"); });
    Visit(a, "Achievements", "AchievementsPanelBack",
          [&] { return a.Engine().FindNode("Achievement_0") != nullptr; });
    // Either outcome will do: a text saying how things stand, or a first row on show, depending on
    // what the server has running.
    Visit(a, "Events", "EventsPanelBack", [&] {
        engine::Node* row = a.Engine().FindNode("Event0");
        return Shows(a, "EventsText") || (row && row->ActiveInHierarchy());
    });
    Visit(a, "Tournament", "TournamentPanelBack", [&] { return Shows(a, "TournamentSummary"); });
    Visit(a, "Notifications", "NotificationsPanelBack", [] { return true; });
    ASSERT_TRUE(a.Tap("Settings"));
    Walk(a, "settings");
    ASSERT_TRUE(a.Tap("Close"));

    // Friends: a asks, b accepts, a invites b into a private room from its waiting screen.
    ASSERT_TRUE(a.Tap("Friends"));
    // Waiting for the "none" text makes sure the empty list has arrived before the request is
    // sent, so the row awaited next comes from that request.
    ASSERT_TRUE(
        PumpUntil({&a}, [&] { return a.TextOf("FriendsStatus") == Text(a, "friends.none"); }));
    a.Lobby()->friendsController->usernameInput->SetText(b.Quorvi()->Session()->Username());
    ASSERT_TRUE(a.Tap("AddFriend"));
    // The expected wording is looked up in the client's own tables, so the comparison holds in
    // whatever language that client uses.
    ASSERT_TRUE(PumpUntil({&a, &b},
                          [&] { return StateOf(a, b) == Text(a, "friends.state.request_sent"); }));
    Walk(a, "friend request sent");
    ASSERT_TRUE(a.Tap("FriendsPanelBack"));
    ASSERT_TRUE(b.Tap("Friends"));
    ASSERT_TRUE(PumpUntil(
        {&a, &b}, [&] { return StateOf(b, a) == Text(b, "friends.state.request_received"); }));
    Walk(b, "friend request received");
    ASSERT_TRUE(b.Tap("Accept"));
    ASSERT_TRUE(
        PumpUntil({&a, &b}, [&] { return StateOf(b, a) == Text(b, "friends.state.online"); }));
    ASSERT_TRUE(b.Tap("FriendsPanelBack"));
    // This time the body must have text before the check, unlike a's earlier visit, which accepted
    // the panel as it stood.
    Visit(b, "Notifications", "NotificationsPanelBack",
          [&] { return Shows(b, "NotificationsBody"); });

    ASSERT_TRUE(a.Tap("PrivateRoom"));
    ASSERT_TRUE(a.Tap("CreateTwoClassic"));
    // The room code is empty until the room exists, and the invitation below needs a room to point
    // to.
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return !a.Lobby()->CurrentRoomCode().empty(); }));
    Walk(a, "waiting for players");
    ASSERT_TRUE(a.Tap("InviteFriends"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return StateOf(a, b) == Text(a, "friends.state.online"); }));
    Walk(a, "friends to invite");
    ASSERT_TRUE(a.Tap("Invite"));
    // The invitation travels from a's app to b's, so both have to be pumped for the box to appear.
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return b.Engine().FindNode("InviteBox") != nullptr; }));
    Walk(b, "room invite popup");
    ASSERT_TRUE(b.Tap("InviteAccept"));
    WaitForMatchScenes();

    // The match: plates, card, chat with a message, voice controls, the surrender question,
    // the reconnect overlay, then the result with the card check.
    ASSERT_TRUE(PlayMoves(a, 6));
    Walk(a, "online match");
    Walk(b, "online match");
    ASSERT_TRUE(a.Tap("ChatButton"));
    ASSERT_TRUE(a.Tap("quick_good_luck"));
    ASSERT_TRUE(a.Tap("emoji_smile"));
    ASSERT_TRUE(a.Tap("sticker_thumbs_up"));
    ASSERT_TRUE(b.Tap("ChatButton"));
    // The wait is on b's side: what a sent must have reached the other app before either chat is
    // checked.
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return b.Engine().FindNode("Chat_3") != nullptr; }));
    Walk(a, "chat");
    Walk(b, "chat with a message");
    ASSERT_TRUE(a.Tap("ChatClose"));
    ASSERT_TRUE(a.Tap("SurrenderButton"));
    Walk(a, "surrender question");
    // The question is only looked at here. Confirming would end the match before the reconnect
    // stop.
    ASSERT_TRUE(a.Tap("CancelButton"));
    relay.DropConnections();
    // The overlay must be seen first: the later wait for its absence would hold at once if the
    // drop had not been noticed yet.
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return a.Engine().FindNode("ReconnectOverlay"); }));
    Walk(a, "reconnecting");
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return !a.Engine().FindNode("ReconnectOverlay"); }));
    // b's chat has been open since before the messages were checked, and is closed before b
    // reaches for the surrender button.
    ASSERT_TRUE(b.Tap("ChatClose"));
    ASSERT_TRUE(b.Tap("SurrenderButton"));
    // b gives up, so one match yields both results: a's winning panel and b's losing one.
    ASSERT_TRUE(b.Tap("ConfirmButton"));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return ResultShown(a) && ResultShown(b); }));
    Walk(a, "result, won");
    Walk(b, "result, lost");

    // A local match against a bot.
    ASSERT_TRUE(a.Tap("BackButton"));
    // Both the scene's name and its controller are awaited, because the next taps need a lobby
    // that is built.
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Scene() == "Lobby" && a.Lobby(); }));
    ASSERT_TRUE(a.Tap("PlayOffline"));
    ASSERT_TRUE(a.Tap("Easy"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Scene() == "Match"; }));
    Walk(a, "local match");
}

// The language switch of the settings screen: the lobby behind it reads in Arabic at once,
// back in English at the next switch, and a restarted app keeps the choice.
TEST_F(ArabicScreensTest, TheLanguageSwitchAppliesAtOnceAndIsKept) {
    StartBoth();
    // Reads what a lobby button says now. It follows the pointers unchecked, so the button must
    // exist with a Label child holding a text.
    const auto label = [&](const char* button) {
        return a.Engine()
            .FindNode(button)
            ->FindChild("Label")
            ->GetComponent<engine::Text>()
            ->GetText();
    };
    // Goes through the settings screen as a player would: cycle the language once, save, close.
    // One cycle leads from English to Arabic and the next one back. The ASSERT leaves only this
    // lambda, not the test.
    const auto switchLanguage = [&] {
        EXPECT_TRUE(a.Tap("Settings"));
        a.Frame();
        engine::Node* screen = a.Engine().FindNode("SettingsScreen");
        ASSERT_NE(screen, nullptr);
        for (const char* button : {"Panel/Row12/Cycle", "Panel/Save", "Panel/Close"}) {
            {
                // Bound for the click alone, and released before the frame that follows. Each
                // click gets its own frame, so its effect is in place before the next button is
                // pressed.
                engine::Engine::Binding bound(a.Engine());
                a.App().Input().Click(*screen->Find(button));
            }
            a.Frame();
        }
        a.Frame();
    };
    // Kept in English to prove that the second switch restores the very same text.
    const std::string wallet = a.TextOf("WalletStrip");
    EXPECT_EQ(label("PlayOnline"), "PLAY ONLINE");
    switchLanguage();
    EXPECT_EQ(Tables(a).SelectedLocale(), "ar");
    EXPECT_EQ(label("PlayOnline"), "اللعب عبر الإنترنت");
    // The digits are localized as well as the words: the strip reads 500 coins and 10 gems in
    // Arabic-Indic numerals.
    EXPECT_EQ(a.TextOf("WalletStrip"), "العملات  ٥٠٠     الجواهر  ١٠");
    EXPECT_NE(a.TextOf("RankLevel").find("برونزي"), std::string::npos) << a.TextOf("RankLevel");
    switchLanguage();
    EXPECT_EQ(label("PlayOnline"), "PLAY ONLINE");
    EXPECT_EQ(a.TextOf("WalletStrip"), wallet);
    // A third switch leaves Arabic selected, so the restart has a choice to keep that differs from
    // the language the test began in.
    switchLanguage();
    a.Restart();
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Lobby() && a.Lobby()->CurrentProfile(); }));
    EXPECT_EQ(Tables(a).SelectedLocale(), "ar");
    EXPECT_EQ(label("PlayOnline"), "اللعب عبر الإنترنت");
}

// Pictures in Arabic beside the English ones of the other screenshot tests, for people to
// look at (letters and lines as the engine draws them today).
TEST_F(ArabicScreensTest, Screenshots) {
    StartBoth();
    ChooseArabic(a);
    ChooseArabic(b);
    const std::filesystem::path folder = VELMORA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    // Settles first, so that a picture shows the screen after its latest changes. Only the file's
    // existence is asserted; what it shows is for people to judge.
    const auto shoot = [&](const char* name) {
        Settle();
        a.Screenshot(folder / name);
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
    };
    shoot("ar-lobby-home.png");
    ASSERT_TRUE(a.Tap("ProfileButton"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return Shows(a, "PlayerId"); }));
    shoot("ar-lobby-profile.png");
    ASSERT_TRUE(a.Tap("ProfilePanelBack"));
    ASSERT_TRUE(a.Tap("Store"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return Shows(a, "StoreWallet"); }));
    shoot("ar-store.png");
    ASSERT_TRUE(a.Tap("StorePanelBack"));
    ASSERT_TRUE(a.Tap("Rewards"));
    shoot("ar-rewards.png");
    ASSERT_TRUE(a.Tap("RewardsPanelBack"));
    ASSERT_TRUE(a.Tap("Events"));
    ASSERT_TRUE(PumpUntil({&a}, [&] {
        engine::Node* row = a.Engine().FindNode("Event0");
        return row && row->ActiveInHierarchy();
    }));
    shoot("ar-events.png");
    ASSERT_TRUE(a.Tap("EventsPanelBack"));
    ASSERT_TRUE(a.Tap("Tournament"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return Shows(a, "TournamentSummary"); }));
    shoot("ar-tournament.png");
    ASSERT_TRUE(a.Tap("TournamentPanelBack"));
    ASSERT_TRUE(a.Tap("Settings"));
    shoot("ar-settings.png");
    ASSERT_TRUE(a.Tap("Close"));
    StartPrivateMatch();
    ASSERT_TRUE(PlayMoves(a, 12));
    shoot("ar-match-online.png");
    ASSERT_TRUE(b.Tap("SurrenderButton"));
    ASSERT_TRUE(b.Tap("ConfirmButton"));
    // Only a's result is awaited, since only a's screen is photographed.
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return ResultShown(a); }));
    shoot("ar-match-result.png");
}

// The check itself: a plain string, an English word added to a table text and a table text
// with a name in it.
TEST(ArabicStartupTest, TheCheckFindsWhatDidNotComeFromTheTables) {
    engine::HeadlessApp app(200, 200);
    engine::Engine& engine = app.GetEngine();
    engine.GetLocalization().SelectLocale("ar");
    engine.GetLocalization().SetMarkTableTexts(true);
    engine::Node& root = engine.CreateNode("Root");
    const auto label = [&](const char* name) -> engine::Text& {
        return engine.CreateNode(name, &root).AddComponent<engine::Text>();
    };
    // Of these five labels two must be reported: a bare string, and a table text with a literal
    // word joined on. A table text with a filled-in name, text declared as data and a localized
    // number must all pass.
    label("Plain").SetText(std::string("PLAY"));
    label("Joined").SetText(engine::LocalText([] { return engine::Tr("match.player") + " WINS"; }));
    label("Named").SetText(engine::Localized("match.wins", "Sara"));
    label("Name").SetText(engine::Verbatim("Sara"));
    label("Number").SetText(engine::LocalText([] { return engine::TrNumber(42); }));
    const std::vector<std::string> found = TextsNotFromTheTables(engine);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], "Root/Plain: PLAY");
    // Only the path is compared, because what follows it includes the Arabic wording from the
    // tables.
    EXPECT_EQ(found[1].rfind("Root/Joined: ", 0), 0u);
}

// The identifier check itself: item ids in any case, words joined by underscores outside
// data, and the players' names left alone.
TEST(ArabicStartupTest, TheIdentifierCheckFindsIdsAndLeavesNamesAlone) {
    engine::HeadlessApp app(200, 200);
    engine::Engine& engine = app.GetEngine();
    engine::Node& root = engine.CreateNode("Root");
    // Each row pairs a text with whether it must be reported. Item ids count even when marked as
    // data, and in capitals too: CARD_ROYAL matches card_royal. Other words joined by underscores
    // count only outside data, so "daily_bonus" is reported and "new_player_99" is not. A listed
    // player name is left alone anywhere.
    const struct {
        const char* name;
        engine::LocalText text;
        bool found;
    } cases[] = {
        {"MissionType", engine::Verbatim("ONLINE_MATCHES"), false},
        {"RewardId", engine::LocalText([] { return std::string("100 COINS + CARD_ROYAL"); }), true},
        {"ChatLine", engine::LocalText([] { return std::string("[STICKER] thumbs_up"); }), true},
        {"ItemAsData", engine::Verbatim("pawn_ember board_walnut"), true},
        {"Title", engine::LocalText([] { return std::string("Royal Cards"); }), false},
        {"Turn", engine::LocalText([] { return std::string("TURN: player_4v1pl5"); }), false},
        {"ServerName", engine::Verbatim("new_player_99"), false},
        {"Snake", engine::LocalText([] { return std::string("daily_bonus"); }), true},
    };
    for (const auto& c : cases) {
        engine.CreateNode(c.name, &root).AddComponent<engine::Text>().SetText(c.text);
    }
    const std::vector<std::string> found =
        IdentifierTexts(engine, {"card_royal", "pawn_ember", "board_walnut"}, {"player_4v1pl5"});
    for (const auto& c : cases) {
        // Matches by node path with the colon included, so one node's name can't match another
        // that merely begins with it. Comparing against the expected flag catches both missed and
        // needless reports.
        const bool listed = std::any_of(found.begin(), found.end(), [&](const std::string& f) {
            return f.rfind(std::string("Root/") + c.name + ":", 0) == 0;
        });
        EXPECT_EQ(listed, c.found) << c.name;
    }
}

TEST(ArabicStartupTest, TheSplashComesFromTheStringTables) {
    engine::HeadlessApp app(1080, 1920);
    app.GetEngine().GetLocalization().SelectLocale("ar");
    app.GetEngine().GetLocalization().SetMarkTableTexts(true);
    // Points at a local port where no game server is expected, since only the splash itself is of
    // interest.
    networking::GameServerSettings nowhere;
    nowhere.host = "127.0.0.1";
    nowhere.port = 1;
    bootstrap::BuildBootstrapScene(app.GetEngine(), nowhere);
    app.Frame();
    // A scene without texts would pass the next check too, so the splash must be there first.
    ASSERT_NE(app.GetEngine().FindNode("Connecting"), nullptr);
    EXPECT_EQ(TextsNotFromTheTables(app.GetEngine()), std::vector<std::string>{});
}

TEST(ArabicStartupTest, TheBlockingOverlaysComeFromTheStringTables) {
    using B = bootstrap::VelmoraAppBootstrap;
    const std::pair<const char*, const char*> overlays[] = {
        {B::MaintenanceTitle, B::DefaultMaintenanceMessage},
        {B::UpdateTitle, B::UpdateMessage},
        {B::ConnectionErrorTitle, B::ConnectionErrorMessage},
    };
    for (const auto& [title, message] : overlays) {
        // A new app for every overlay, so that each check sees one overlay and not those shown
        // before it.
        engine::HeadlessApp app(1080, 1920);
        engine::Localization& tables = app.GetEngine().GetLocalization();
        tables.SelectLocale("ar");
        tables.SetMarkTableTexts(true);
        B::ShowBlockingOverlay(title, message, true, "https://example.org/update");
        app.Frame();
        EXPECT_EQ(TextsNotFromTheTables(app.GetEngine()), std::vector<std::string>{}) << title;
    }
}

}  // namespace
}  // namespace velmora::testing
