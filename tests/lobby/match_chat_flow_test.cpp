/*
 * Plays live matches between whole clients on a test server and follows chat lines from one
 * player's panel to the others. Clients meet in a room and wait for the match and its chat; then
 * buttons are tapped and the clients are pumped together until the expected rows, texts or
 * sequence numbers arrive. The rows tell what a player sees, and `Heard` tells what reached the
 * client at all, which separates a line hidden by a mute from one the server never delivered.
 * Lines of a match are numbered in the order sent, and several checks rely on that order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/engine.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_input.hpp"
#include "match/match_chat_controller.hpp"
#include "networking/services/match_realtime_service.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "protocol/room_records.hpp"
#include "tests/lobby/online_fixture.hpp"

namespace velmora::testing {
namespace {

using presentation::MatchChatController;

// The item id is taken by value, so it lives in the coroutine for as long as the purchase takes.
// `game` and `done` are references and must outlive it. If the purchase throws, `done` stays false
// and the caller's wait fails.
engine::Task<> Buy(networking::QuorviGameService& game, std::string itemId, bool& done) {
    co_await game.PurchaseStoreItemAsync(std::move(itemId));
    done = true;
}

// Chat between whole game apps in live matches on a real server.
class MatchChatFlowTest : public OnlineFixture {
  protected:
    // Looks the controller up on each call, so it also finds the new one after a restart. The
    // client must already be in a match, since the result is dereferenced.
    static MatchChatController& Chat(GameClient& client) {
        return *client.Engine().FindComponent<MatchChatController>();
    }
    static std::string UserId(GameClient& client) { return client.Quorvi()->Session()->UserId(); }
    // The bodies of the chat rows, oldest first.
    static std::vector<std::string> Bodies(GameClient& client) {
        std::vector<std::string> bodies;
        engine::Node& list = *Chat(client).listRoot;
        for (std::size_t i = 0; i < list.ChildCount(); ++i) {
            engine::Node* row = list.Child(i);
            // Rows marked for destruction can still be in the list; skipping them keeps the result
            // to the live rows.
            if (row->IsPendingDestroy()) continue;
            bodies.push_back(row->FindChild("Body")->GetComponent<engine::Text>()->GetText());
        }
        return bodies;
    }
    // The chat panel has to be open, so that the send button can be tapped. A failed ASSERT ends
    // this helper, not the test that called it.
    static void Type(GameClient& client, const std::string& text) {
        Chat(client).inputField->SetText(text);
        ASSERT_TRUE(client.Tap("ChatSend"));
    }
    // Counts the chat lines that reach `client`'s realtime service, shown or not.
    struct Heard {
        // The callback holds `this`, so a Heard must stay where it was made. It records lines from
        // its construction on, so create it before the line that matters is sent.
        Heard(GameClient& client)
            : subscription(client.Realtime()->ChatMessageReceived,
                           [this](const networking::ChatMessage& m) { seqs.push_back(m.seq); }) {}
        bool Has(int seq) const { return std::find(seqs.begin(), seqs.end(), seq) != seqs.end(); }
        // Declared before the subscription, so the list exists before the first callback can run
        // and is destroyed after the subscription has ended.
        std::vector<int> seqs;
        engine::EventSubscription<const networking::ChatMessage&> subscription;
    };
    void StartPrivateMatch() {
        StartBoth();
        StartPrivateMatch(a, b);
    }
    // `host` opens a private room from the lobby and `guest` joins it by its code.
    static void StartPrivateMatch(GameClient& host, GameClient& guest) {
        ASSERT_TRUE(MeetInPrivateRoom(host, guest));
        // A match counts as ready when both clients have a chat, a presenter and a seat; a
        // negative local color means that the seat is not known yet.
        ASSERT_TRUE(PumpUntil({&host, &guest}, [&] {
            return host.Engine().FindComponent<MatchChatController>() &&
                   guest.Engine().FindComponent<MatchChatController>() && host.Presenter() &&
                   guest.Presenter() && host.Presenter()->LocalColor() >= 0 &&
                   guest.Presenter()->LocalColor() >= 0;
        }));
        // The chats start in the frame after they are made.
        host.Frame();
        guest.Frame();
    }
    // Whether the chat row or button `node` shows its picture (the panel may be closed).
    static bool ShowsPicture(GameClient& client, const char* node) {
        // Chat rows are searched for first, below the list itself, which works while the panel is
        // closed. Buttons are not in that list and are found through the engine.
        engine::Node* found = Chat(client).listRoot->FindChild(node);
        if (!found) found = client.Engine().FindNode(node);
        engine::Node* picture = found ? found->FindChild("Picture") : nullptr;
        // An active node is not enough: the picture counts once its image also holds a valid
        // sprite.
        return picture && picture->ActiveSelf() &&
               picture->GetComponent<engine::Image>()->GetSprite().Valid();
    }
    void Shoot(GameClient& client, const char* name) {
        const std::filesystem::path folder = VELMORA_SCREENSHOT_DIR;
        std::filesystem::create_directories(folder);
        // An old picture is removed first, so the check at the end proves that this run wrote one.
        std::filesystem::remove(folder / name);
        client.Frame(0.5);
        client.Screenshot(folder / name);
        EXPECT_TRUE(std::filesystem::exists(folder / name));
    }
};

// One long session in which the order matters: four lines from a, one from b, then report, mute
// and restart. The sequence number awaited at the end follows from that count.
TEST_F(MatchChatFlowTest, EveryKindArrivesAndMuteReportAndRestartBehave) {
    StartPrivateMatch();
    ASSERT_TRUE(a.Tap("ChatButton"));
    Type(a, "  hello there  ");
    ASSERT_TRUE(a.Tap("quick_good_luck"));
    ASSERT_TRUE(a.Tap("emoji_heart"));
    ASSERT_TRUE(a.Tap("sticker_crown"));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return Chat(b).RowCount() == 4; }));
    EXPECT_EQ(Bodies(b), (std::vector<std::string>{"hello there", "Good luck!", "[EMOJI] HEART",
                                                   "[STICKER] CROWN"}));
    // b's panel is still closed, so the four lines count as unread; opening it below takes the
    // number off the label.
    EXPECT_EQ(Chat(b).chatButtonLabel->GetText(), "CHAT (4)");
    // The emoji and the sticker come with their pictures, the buttons with theirs.
    PumpUntil({&a, &b}, [&] {
        return ShowsPicture(b, "Chat_3") && ShowsPicture(b, "Chat_4") &&
               ShowsPicture(a, "emoji_heart") && ShowsPicture(a, "sticker_thumbs_up");
    });
    // The wait above checks the four pictures together; these asserts show which one did not
    // appear.
    ASSERT_TRUE(ShowsPicture(b, "Chat_3"));
    ASSERT_TRUE(ShowsPicture(b, "Chat_4"));
    ASSERT_TRUE(ShowsPicture(a, "emoji_heart"));
    ASSERT_TRUE(ShowsPicture(a, "sticker_thumbs_up"));
    EXPECT_FALSE(Chat(b).listRoot->FindChild("Chat_2")->FindChild("Picture"))
        << "a quick phrase has none";
    // The button's text is hidden while its picture is shown.
    EXPECT_FALSE(a.Engine().FindNode("emoji_heart")->FindChild("Label")->ActiveSelf());
    EXPECT_EQ(Chat(a).Unread(), 0) << "a's panel is open";

    ASSERT_TRUE(b.Tap("ChatButton"));
    EXPECT_EQ(Chat(b).chatButtonLabel->GetText(), "CHAT");
    // 130 characters are sent and 120 arrive, so the line is cut to the limit and not refused.
    Type(b, std::string(130, 'w'));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return Chat(a).RowCount() == 5; }));
    EXPECT_EQ(Bodies(a).back(), std::string(120, 'w'));
    EXPECT_EQ(Chat(b).inputField->GetText(), "");
    Shoot(b, "match-chat.png");

    ASSERT_TRUE(b.Tap("Report"));
    ASSERT_TRUE(
        PumpUntil({&a, &b}, [&] { return Chat(b).statusText->GetText() == "Report sent."; }));
    // Reporting the same line again must give a different answer, which shows that the server
    // recognised the repeat.
    ASSERT_TRUE(b.Tap("Report"));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        return Chat(b).statusText->GetText() == "Report already received.";
    })) << "the report was stored once";

    ASSERT_TRUE(b.Tap("Mute"));
    EXPECT_EQ(Chat(b).statusText->GetText(), "Player muted.");
    // The mute is kept in the device's store under the other player's user id, which is how it can
    // survive the restart below.
    EXPECT_EQ(b.Engine().GetStore().GetString(MatchChatController::MutedKey), UserId(a));

    b.Restart();
    // The restarted client has to find its way back into the running match, so the same signs of
    // readiness are awaited again.
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        return b.Presenter() && b.Engine().FindComponent<MatchChatController>() &&
               b.Presenter()->LocalColor() >= 0;
    }));
    b.Frame();
    EXPECT_EQ(Chat(b).Muted(), (std::set<std::string>{UserId(a)})) << "remembered on the device";
    // Created after the restart, so that it listens to the realtime service of the restarted
    // client.
    Heard heard(b);
    Type(a, "can you hear me");
    // Five lines were sent before, so this one is number 6. Waiting until it has reached b
    // matters: otherwise an empty list could just mean that the line was still on its way.
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return heard.Has(6); }));
    EXPECT_EQ(Chat(b).RowCount(), 0) << "the muted player's line is not shown";
}

// MUTE, BLOCK and REPORT on another player's line are readable and stand apart at a phone's
// and at a desktop's window shape, in English and in Arabic.
TEST_F(MatchChatFlowTest, ThePlayerButtonsOfALineAreReadableAndApartAtEveryShape) {
    GameClient wide{server.ClientSettings(), NewDataFolder(), {1920, 1080}};
    GameClient other{server.ClientSettings(), NewDataFolder()};
    StartBoth();
    ASSERT_TRUE(PumpUntil({&wide, &other}, [&] {
        return wide.Lobby() && wide.Lobby()->CurrentProfile() && other.Lobby() &&
               other.Lobby()->CurrentProfile();
    }));
    StartPrivateMatch(a, b);
    StartPrivateMatch(other, wide);
    // In each pair the first client reads and the second writes, because the buttons under test
    // sit on another player's line.
    const std::pair<GameClient*, GameClient*> pairs[] = {{&a, &b}, {&wide, &other}};
    for (const auto& [reader, writer] : pairs) {
        ASSERT_TRUE(writer->Tap("ChatButton"));
        Type(*writer, "good game");
        ASSERT_TRUE(PumpUntil({reader, writer}, [&] { return Chat(*reader).RowCount() == 1; }));
        ASSERT_TRUE(reader->Tap("ChatButton"));
        const std::string shape = reader == &a ? "9x16" : "16x9";
        // Drawn once, which lays the rows out.
        Shoot(*reader, ("match-chat-buttons-" + shape + ".png").c_str());
        const engine::Node& row = *Chat(*reader).listRoot->Child(0);
        // Starts just left of the window, so the first button passes the gap check from x = 5 on:
        // 5 - (-1) = 6.
        float lastRight = -1;
        for (const char* name : {"Mute", "Block", "Report"}) {
            const engine::Node* button = row.FindChild(name);
            ASSERT_NE(button, nullptr) << name;
            const engine::RectF rect = button->Rect().ScreenRect();
            // Converts layout units to screen pixels. A button 48 units high that is drawn 24
            // pixels high gives 0.5, so a font size of 24 counts as 12 pixels, which just passes
            // the check below.
            const float pixelsPerUnit = rect.height / button->Rect().SizeDelta().y;
            const auto* label = button->FindChild("Label")->GetComponent<engine::Text>();
            EXPECT_GE(static_cast<float>(label->FontSize()) * pixelsPerUnit, 12.0f) << name;
            EXPECT_GE(rect.x - lastRight, 6.0f) << name << " stands apart from the one before";
            lastRight = rect.x + rect.width;
        }
        reader->ChooseLanguage("ar");
        Shoot(*reader, ("match-chat-buttons-ar-" + shape + ".png").c_str());
    }
}

TEST_F(MatchChatFlowTest, AStickerBoughtDuringTheMatchJoinsThePanelAndIsRelayed) {
    StartPrivateMatch();
    ASSERT_TRUE(a.Tap("ChatButton"));
    // The node's name is "sticker_" followed by the item id, and the id "sticker_star" itself
    // begins with that word, hence the doubled prefix.
    EXPECT_EQ(a.Engine().FindNode("sticker_sticker_star"), nullptr) << "not owned yet";
    bool bought = false;
    {
        // The purchase is started by the test and not from within a frame of a, so a's engine is
        // bound around the spawn.
        engine::Engine::Binding binding(a.Engine());
        a.Engine().Spawn(Buy(*a.Quorvi(), "sticker_star", bought));
    }
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return bought; }));
    // The panel is closed and opened again before the new button is looked for.
    ASSERT_TRUE(a.Tap("ChatClose"));
    ASSERT_TRUE(a.Tap("ChatButton"));
    engine::Node* sticker = a.Engine().FindNode("sticker_sticker_star");
    ASSERT_NE(sticker, nullptr);
    EXPECT_EQ(sticker->FindChild("Label")->GetComponent<engine::Text>()->GetText(), "Star");
    EXPECT_NE(a.Engine().FindNode("sticker_crown"), nullptr) << "the default set stays";
    Shoot(a, "match-chat-owned-sticker.png");
    ASSERT_TRUE(a.Tap("sticker_sticker_star"));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return Chat(b).RowCount() == 1; }));
    // A bought sticker travels under its display name, "Star".
    EXPECT_EQ(Bodies(b), (std::vector<std::string>{"[STICKER] Star"}));
}

TEST_F(MatchChatFlowTest, TeamOnlyReachesTheOwnTeamInTwoAgainstTwo) {
    GameClient c{server.ClientSettings(), NewDataFolder()};
    GameClient d{server.ClientSettings(), NewDataFolder()};
    StartBoth();
    ASSERT_TRUE(PumpUntil({&a, &b, &c, &d}, [&] {
        return c.Lobby() && c.Lobby()->CurrentProfile() && d.Lobby() && d.Lobby()->CurrentProfile();
    }));
    networking::RoomRpcResponse room;
    {
        engine::Engine::Binding bound(a.Engine());
        auto created = a.Quorvi()->CreatePrivateRoomAsync(4, "teams_2v2", false);
        ASSERT_TRUE(PumpUntil({&a, &b, &c, &d}, [&] { return created.IsDone(); }));
        room = created.Result();
    }
    // Seats go in join order: Red and Yellow (a, b) against Green and Blue (c, d).
    for (GameClient* client : {&a, &b, &c, &d}) {
        // Each join is awaited before the next client's begins, which fixes the seats and with
        // them the teams.
        engine::Engine::Binding bound(client->Engine());
        auto joined = client->Quorvi()->JoinMatchAsync(room.matchId);
        ASSERT_TRUE(PumpUntil({&a, &b, &c, &d}, [&] { return joined.IsDone(); }));
        joined.Result();
    }
    ASSERT_TRUE(PumpUntil({&a, &b, &c, &d}, [&] {
        for (GameClient* client : {&a, &b, &c, &d}) {
            if (!client->Presenter() || !client->Engine().FindComponent<MatchChatController>()) {
                return false;
            }
        }
        // a's panel is still closed, so its team toggle cannot be found yet; it is awaited again
        // after the panel opens.
        return a.Engine().FindNode("TeamOnly") == nullptr;
    }));
    // The chats start in the frame after they are made.
    for (GameClient* client : {&a, &b, &c, &d}) client->Frame();
    ASSERT_TRUE(a.Tap("ChatButton"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Engine().FindNode("TeamOnly") != nullptr; }))
        << "the toggle shows in teams_2v2";
    ASSERT_TRUE(a.Tap("TeamOnly"));
    // Listening starts before the team line is sent; otherwise its absence at d would prove
    // nothing.
    Heard byD(d);
    Type(a, "team plan");
    ASSERT_TRUE(PumpUntil({&a, &b, &c, &d}, [&] { return Chat(b).RowCount() == 1; }));
    ASSERT_TRUE(c.Tap("ChatButton"));
    ASSERT_TRUE(c.Tap("quick_well_played"));
    // c's own line comes back from the server like everyone's: wait for it too.
    ASSERT_TRUE(PumpUntil({&a, &b, &c, &d}, [&] {
        // The team line is number 1 and c's phrase number 2. Once 2 has arrived at d, 1 would have
        // come before it, so the check that d never heard 1 needs no timeout.
        return byD.Has(2) && Chat(b).RowCount() == 2 && Chat(c).RowCount() == 1 &&
               Chat(d).RowCount() == 1;
    }));
    EXPECT_EQ(Bodies(b), (std::vector<std::string>{"team plan", "Well played!"}));
    EXPECT_EQ(Bodies(d), (std::vector<std::string>{"Well played!"}));
    EXPECT_FALSE(byD.Has(1)) << "the other team never received the team line";
    EXPECT_EQ(Bodies(c), (std::vector<std::string>{"Well played!"}));

    // d blocks c: c's lines no longer reach d, and reach everyone else.
    ASSERT_TRUE(d.Tap("ChatButton"));
    // c's phrase is the one row in d's list, so this button belongs to c.
    ASSERT_TRUE(d.Tap("Block"));
    ASSERT_TRUE(PumpUntil({&a, &b, &c, &d},
                          [&] { return Chat(d).statusText->GetText() == "Player blocked."; }));
    // Blocking a player also adds them to the local mute list.
    EXPECT_EQ(Chat(d).Muted(), (std::set<std::string>{UserId(c)}));
    Heard byA(a);
    ASSERT_TRUE(c.Tap("quick_oops"));
    ASSERT_TRUE(PumpUntil({&a, &b, &c, &d}, [&] { return byA.Has(3); }));
    // A later line of b reaches d in order, after c's would have.
    ASSERT_TRUE(b.Tap("ChatButton"));
    ASSERT_TRUE(b.Tap("quick_thanks"));
    ASSERT_TRUE(PumpUntil({&a, &b, &c, &d}, [&] { return byD.Has(4); }));
    EXPECT_FALSE(byD.Has(3)) << "the server dropped the blocked sender's line to the blocker";
}

}  // namespace
}  // namespace velmora::testing
