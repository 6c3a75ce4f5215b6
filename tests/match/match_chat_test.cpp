/*
 * Drives the chat of the online match scene by raising messages, snapshots and refusals as
 * realtime events on the fixture. The tests then read back what the controller made of them: rows
 * in the list, the unread count on the button, the team toggle and the status line. Formatting,
 * colours and cutting to length are static and are tested without a scene. Mutes live in the
 * device's store, so their test builds a second controller to read them back.
 */
#include <gtest/gtest.h>

#include "engine/ui/text.hpp"
#include "engine/ui/text_input.hpp"
#include "engine/ui/toggle.hpp"
#include "match/match_chat_controller.hpp"
#include "tests/match/online_scene_fixture.hpp"

namespace velmora::presentation {
namespace {

using networking::ChatMessage;
using testing::OnlineSceneFixture;

ChatMessage Line(int seq, std::string userId, std::string kind, std::string value, int color = 2,
                 std::string username = "them") {
    return ChatMessage{.seq = seq,
                       .userId = std::move(userId),
                       .username = std::move(username),
                       .color = color,
                       .kind = std::move(kind),
                       .value = std::move(value)};
}

// The chat of the online match scene, its realtime events raised by the test.
struct ChatFixture : OnlineSceneFixture {
    // The base class is complete and the nullptr initialiser of chat has been applied before this
    // body runs, so the pointer found here stays.
    ChatFixture() { chat = engine.FindComponent<MatchChatController>(); }
    void Receive(const ChatMessage& message) { realtime->ChatMessageReceived.Raise(message); }
    // Null when no row has that sequence number, which the tests use to show that a line was
    // dropped. TextIn needs a row that exists.
    engine::Node* Row(int seq) { return chat->listRoot->FindChild("Chat_" + std::to_string(seq)); }
    std::string TextIn(engine::Node* row, const char* child) {
        return row->FindChild(child)->GetComponent<engine::Text>()->GetText();
    }
    std::string Label() { return chat->chatButtonLabel->GetText(); }
    MatchChatController* chat = nullptr;
};

TEST(MatchChatTest, BodiesNamesAndColoursFollowTheMessage) {
    struct Case {
        const char* kind;
        const char* value;
        const char* shown;
    };
    // Known quick ids become phrases, and known pictures get a tag and a name. An id without a
    // name shows as it is, gg_wp bare and emoji_new behind its tag, and an unknown kind such as
    // shout shows its value untouched.
    const Case cases[] = {
        {"text", "gg all", "gg all"},
        {"quick", "good_luck", "Good luck!"},
        {"quick", "thanks", "Thanks!"},
        {"quick", "gg_wp", "gg_wp"},
        {"emoji", "heart", "[EMOJI] HEART"},
        {"sticker", "crown", "[STICKER] CROWN"},
        {"sticker", "thumbs_up", "[STICKER] THUMBS UP"},
        {"sticker", "sticker_star", "[STICKER] Star"},
        {"emoji", "emoji_new", "[EMOJI] emoji_new"},
        {"shout", "hey", "hey"},
        {"shout", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchChatController::FormatBody(Line(1, "u", c.kind, c.value)), c.shown)
            << c.kind << " " << c.value;
    }
    EXPECT_EQ(MatchChatController::PlayerColor(1), (engine::Color{0.38f, 0.88f, 0.52f, 1}));
    for (int color : {7, -1}) {
        EXPECT_EQ(MatchChatController::PlayerColor(color), (engine::Color{1, 1, 1, 1})) << color;
    }
    // Each x is one UTF-16 unit and one byte, so size() counts units here.
    EXPECT_EQ(MatchChatController::KeepUtf16Units(std::string(130, 'x'), 120).size(), 120u);
    // U+1F600 takes two UTF-16 units: 119 letters and it make 121, so it goes.
    EXPECT_EQ(MatchChatController::KeepUtf16Units(std::string(119, 'x') + "\xF0\x9F\x98\x80", 120),
              std::string(119, 'x'));
}

TEST(MatchChatTest, RowsShowWhoSaidWhatAndOnlyOthersCarryActions) {
    ChatFixture f;
    f.app.Frames(1);
    EXPECT_EQ(f.Label(), "CHAT");
    // The empty username makes the row fall back to PLAYER.
    f.Receive(Line(1, "u_them", "quick", "nice_move", 2, ""));
    // The user id, which is the local player's, makes this row their own and leaves out the
    // buttons. The unread count still includes it.
    f.Receive(Line(2, OnlineSceneFixture::LocalUser, "text", "thanks", 0, "me"));
    engine::Node* theirs = f.Row(1);
    ASSERT_TRUE(theirs);
    EXPECT_EQ(f.TextIn(theirs, "Name"), "PLAYER");
    EXPECT_EQ(f.TextIn(theirs, "Body"), "Nice move!");
    EXPECT_EQ(theirs->FindChild("Name")->GetComponent<engine::Text>()->GetColor(),
              MatchChatController::PlayerColor(2));
    for (const char* button : {"Mute", "Block", "Report"}) EXPECT_TRUE(theirs->FindChild(button));
    engine::Node* mine = f.Row(2);
    ASSERT_TRUE(mine);
    for (const char* button : {"Mute", "Block", "Report"}) EXPECT_FALSE(mine->FindChild(button));
    EXPECT_EQ(f.Label(), "CHAT (2)");
    // Opening clears the count, and a line received while the panel is open must not bring it
    // back.
    f.chat->TogglePanel();
    EXPECT_EQ(f.Label(), "CHAT");
    f.Receive(Line(3, "u_them", "text", "again"));
    EXPECT_EQ(f.Label(), "CHAT") << "read while open";
    f.chat->Close();
    f.Receive(Line(4, "", "text", "nobody"));
    EXPECT_EQ(f.chat->RowCount(), 3) << "a line without a sender is ignored";
}

TEST(MatchChatTest, TheListKeepsTheLatestThirtyInOrder) {
    ChatFixture f;
    f.app.Frames(1);
    for (int seq = 1; seq <= 31; ++seq) f.Receive(Line(seq, "u_them", "text", std::to_string(seq)));
    EXPECT_EQ(f.chat->RowCount(), 30);
    EXPECT_FALSE(f.Row(1)) << "the oldest went";
    for (int seq = 2; seq <= 31; ++seq) {
        ASSERT_TRUE(f.Row(seq));
        EXPECT_FLOAT_EQ(f.Row(seq)->Rect().AnchoredPosition().y, -96.0f * (seq - 2)) << seq;
    }
    EXPECT_FLOAT_EQ(f.chat->listRoot->Rect().SizeDelta().y, 2880);
}

TEST(MatchChatTest, MutesHideLaterLinesAndAreStoredOnTheDevice) {
    ChatFixture f;
    // The empty and the space-only entry between the bars must not become names: only u_a and u_b
    // are read back.
    f.engine.GetStore().SetString(MatchChatController::MutedKey, "u_a|| |u_b");
    f.app.Frames(1);
    // After this f.chat points to a destroyed controller, so the rest of the test uses the new
    // one.
    f.engine.Destroy(f.chat->GetNode());
    f.app.Frames(1);
    // A new chat reads the stored mutes at its start.
    engine::Node& host = f.engine.CreateNode("AnotherChat");
    auto& chat = host.AddComponent<MatchChatController>();
    f.app.Frames(1);
    EXPECT_EQ(chat.Muted(), (std::set<std::string>{"u_a", "u_b"}));
    chat.Mute("u_c");
    EXPECT_EQ(f.engine.GetStore().GetString(MatchChatController::MutedKey), "u_a|u_b|u_c");
    chat.Mute(" ");
    EXPECT_EQ(chat.Muted().size(), 3u);
    // The controller was added by hand, so the test gives it the list that its rows go into.
    chat.listRoot = &f.engine.CreateNode("List");
    chat.OnChatMessage(nullptr);
    const ChatMessage muted = Line(1, "u_c", "text", "hidden");
    const ChatMessage heard = Line(2, "u_d", "text", "shown");
    chat.OnChatMessage(&muted);
    chat.OnChatMessage(&heard);
    EXPECT_EQ(chat.RowCount(), 1);
}

TEST(MatchChatTest, TheTeamToggleShowsInTwoAgainstTwoOnly) {
    ChatFixture f;
    f.app.Frames(1);
    networking::MatchSnapshot snapshot = OnlineSceneFixture::Snapshot(0);
    snapshot.mode = "teams_2v2";
    f.realtime->SnapshotReceived.Raise(snapshot);
    EXPECT_TRUE(f.chat->teamOnlyToggle->GetNode().ActiveSelf());
    snapshot.mode = "four_player";
    f.realtime->SnapshotReceived.Raise(snapshot);
    EXPECT_FALSE(f.chat->teamOnlyToggle->GetNode().ActiveSelf());
}

TEST(MatchChatTest, BlankOrSpaceOnlyTextSendsNothingAndKeepsTheInput) {
    ChatFixture f;
    f.app.Frames(1);
    f.chat->inputField->SetText("    ");
    f.chat->SendText();
    EXPECT_EQ(f.chat->inputField->GetText(), "    ");
    f.chat->SendQuick("  ");
    // These frames leave time for a status to appear, had either call tried to send.
    f.app.Frames(2);
    EXPECT_EQ(f.chat->statusText->GetText(), "");
    // A real id does reach the send, which fails for want of a joined match and says so. The empty
    // status above therefore means that nothing was tried.
    f.chat->SendSticker("crown");
    f.app.RunUntil([&] { return !f.chat->statusText->GetText().empty(); }, 200);
    EXPECT_EQ(f.chat->statusText->GetText(), "Send failed: No joined match.");
}

// The server's refusal of a muted player's chat says until when; other refusals leave the
// status line alone.
TEST(MatchChatTest, AnOperatorsMuteShowsUntilWhen) {
    ChatFixture f;
    f.app.Frames(1);
    f.realtime->MatchError.Raise(networking::MatchErrorMessage{.v = 1, .code = "not_your_turn"});
    // Without an end time there is nothing to show, so this refusal leaves the line alone too.
    f.realtime->MatchError.Raise(networking::MatchErrorMessage{.v = 1, .code = "chat_muted"});
    f.app.Frames(1);
    EXPECT_EQ(f.chat->statusText->GetText(), "");
    // The end time is in seconds since the Unix epoch and is shown in UTC, to the minute.
    f.realtime->MatchError.Raise(
        networking::MatchErrorMessage{.v = 1, .code = "chat_muted", .mutedUntil = 1799002800});
    f.app.Frames(1);
    EXPECT_EQ(f.chat->statusText->GetText(), "Your chat is muted until 2027-01-03 19:00 UTC.");
}

}  // namespace
}  // namespace velmora::presentation
