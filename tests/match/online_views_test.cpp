/*
 * Drives the online match scene by raising the messages a server would send, and checks the card
 * button, pawn selection, seat plates, reconnect overlay and the end of a match. The service
 * behind it has no joined match, so a send can't succeed: the warning it logs is the proof that
 * one was tried, and its absence that none was. Tests raise a snapshot first where seats or turns
 * matter, and use Settle to get past a reveal or walk, during which the card button does nothing.
 */
#include <gtest/gtest.h>

#include "engine/log_capture.hpp"
#include "engine/ui/text.hpp"
#include "match/card_flip_animator.hpp"
#include "match/pawn_view.hpp"
#include "match/player_seat_view.hpp"
#include "tests/match/online_scene_fixture.hpp"

namespace velmora::presentation {
namespace {

using testing::OnlineSceneFixture;

// singleChoice and forfeited are set apart from the legal pawns, so a test can send combinations
// such as a forfeited card that still lists pawns.
networking::CardResultMessage Card(int color, int value, std::vector<int> legal,
                                   bool singleChoice = false, bool forfeited = false) {
    networking::CardResultMessage m;
    m.color = color;
    m.value = value;
    m.legalPawns = std::move(legal);
    m.singleChoice = singleChoice;
    m.forfeited = forfeited;
    return m;
}

TEST(MatchPresentationTest, CardButtonFollowsTurnAndPendingCard) {
    OnlineSceneFixture f;
    f.realtime->SnapshotReceived.Raise(OnlineSceneFixture::Snapshot(0));
    EXPECT_EQ(f.presenter->LocalColor(), 0);
    EXPECT_TRUE(f.CardButtonTakesClicks());

    // The snapshot carries a pending card of 4 but no list of legal pawns, so the button is
    // blocked and no pawn becomes selectable.
    f.realtime->SnapshotReceived.Raise(OnlineSceneFixture::Snapshot(0, 4));
    EXPECT_FALSE(f.CardButtonTakesClicks()) << "a card is already pending";
    EXPECT_EQ(f.SelectablePawns(), 0);

    f.realtime->SnapshotReceived.Raise(OnlineSceneFixture::Snapshot(2));
    EXPECT_FALSE(f.CardButtonTakesClicks());
    networking::TurnChangedMessage turn;
    turn.color = 0;
    f.realtime->TurnChanged.Raise(turn);
    EXPECT_TRUE(f.CardButtonTakesClicks());
}

TEST(MatchPresentationTest, CardResultsSelectOnlyTheLocalPlayersLegalPawns) {
    struct Case {
        const char* name;
        networking::CardResultMessage card;
        int selectable;
    };
    // The selection needs the local colour, no forfeit and a real choice. The last case shows that
    // the singleChoice flag doesn't override a list of two.
    const Case cases[] = {
        {"another seat's card shows the reveal only", Card(2, 6, {0, 1}), 0},
        {"a forfeited card selects nothing", Card(0, 6, {0, 1}, false, true), 0},
        {"two legal pawns", Card(0, 6, {0, 3}), 2},
        {"single choice but two legal pawns", Card(0, 6, {0, 3}, true), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnlineSceneFixture f;
        f.realtime->SnapshotReceived.Raise(OnlineSceneFixture::Snapshot(c.card.color));
        f.realtime->CardResultReceived.Raise(c.card);
        // Checked before a frame has run: the reveal has to start as the message arrives, or input
        // could slip in before it.
        EXPECT_TRUE(f.presenter->AnimationBusy());
        EXPECT_TRUE(f.presenter->Views().cardAnimator->IsPlaying());
        f.Settle();
        EXPECT_EQ(f.SelectablePawns(), c.selectable);
        EXPECT_EQ(f.presenter->Views().cardAnimator->numberText->GetText(),
                  std::to_string(c.card.value));
    }
}

TEST(MatchPresentationTest, ASingleChoiceIsSentWithoutAskingAndAFailedSendIsLogged) {
    OnlineSceneFixture f;
    engine::LogCapture log;
    f.realtime->SnapshotReceived.Raise(OnlineSceneFixture::Snapshot(0));
    // One legal pawn with singleChoice set makes the presenter send the move itself, without
    // offering the pawn for a click.
    f.realtime->CardResultReceived.Raise(Card(0, 6, {2}, true));
    f.Settle();
    // The send fails asynchronously, so a few frames are allowed before the warning is looked for.
    f.app.Frames(3);
    EXPECT_EQ(f.SelectablePawns(), 0);
    EXPECT_TRUE(log.Contains(spdlog::level::warn, "Auto move send failed: No joined match."));
}

TEST(MatchPresentationTest, CardPressesDuringARevealDoNothing) {
    OnlineSceneFixture f;
    engine::LogCapture log;
    f.realtime->SnapshotReceived.Raise(OnlineSceneFixture::Snapshot(0));
    // The card is Yellow's while the turn stays with Red, so after the reveal the button works
    // again and the reveal is the one thing that blocks the first press.
    f.realtime->CardResultReceived.Raise(Card(2, 3, {}));
    f.presenter->RollCard();
    f.app.Frames(2);
    EXPECT_FALSE(log.Contains(spdlog::level::warn, "Roll send failed"));
    f.Settle();
    f.presenter->RollCard();
    f.app.Frames(2);
    // The same call now reaches the service, which also shows that the missing warning above
    // wasn't due to a wrong text.
    EXPECT_TRUE(log.Contains(spdlog::level::warn, "Roll send failed: No joined match."));
}

TEST(MatchPresentationTest, ATurnChangeDuringAWalkTakesEffectWhenTheWalkEnds) {
    OnlineSceneFixture f;
    networking::MatchSnapshot snapshot = OnlineSceneFixture::Snapshot(0);
    // The snapshot lists Red's four pawns and then Yellow's, so entry 0 is Red's pawn 0 and, in
    // the next test, entry 4 is Yellow's.
    snapshot.pawns[0].progress = 0;
    f.realtime->SnapshotReceived.Raise(snapshot);
    networking::MoveAppliedMessage move;
    move.color = 0;
    move.pawnIndex = 0;
    move.from = 0;
    move.to = 5;
    f.realtime->MoveApplied.Raise(move);
    networking::TurnChangedMessage turn;
    turn.color = 0;
    turn.extra = true;
    // The extra turn arrives while the pawn is still walking from 0 to 5. The button stays off
    // until the walk ends, and the turn must not be lost in between.
    f.realtime->TurnChanged.Raise(turn);
    EXPECT_FALSE(f.CardButtonTakesClicks());
    f.Settle();
    EXPECT_EQ(f.presenter->View(0, 0)->Progress(), 5);
    EXPECT_TRUE(f.CardButtonTakesClicks());
}

TEST(MatchPresentationTest, ACaptureSendsThePawnHomeWithSoundAndVibration) {
    OnlineSceneFixture f;
    networking::MatchSnapshot snapshot = OnlineSceneFixture::Snapshot(0);
    snapshot.pawns[0].progress = 0;
    snapshot.pawns[4].progress = 24;  // Yellow 0 stands on Red's progress 2
    f.realtime->SnapshotReceived.Raise(snapshot);
    networking::MoveAppliedMessage move;
    move.color = 0;
    move.pawnIndex = 0;
    move.to = 2;
    // The message names the captured pawn by colour and index: Yellow's pawn 0.
    move.capture = networking::CaptureMessage{2, 0};
    f.realtime->MoveApplied.Raise(move);
    f.Settle();
    EXPECT_EQ(f.presenter->View(2, 0)->Progress(), -1);
    EXPECT_EQ(f.presenter->View(2, 0)->Rect().Scale().x, 1.0f);
    EXPECT_EQ(f.engine.GetPlatform().VibrationCount(), 1);
}

TEST(PlayerHudTest, PlatesFollowSeatsTurnsAndStatus) {
    OnlineSceneFixture f;
    networking::MatchSnapshot snapshot = OnlineSceneFixture::Snapshot(2);
    snapshot.turnTicksRemaining = 71;
    f.realtime->SnapshotReceived.Raise(snapshot);
    ASSERT_EQ(f.hud->seats.size(), 4u);
    int shown = 0;
    // The four seat views exist in a two-seat match as well; the empty ones are hidden.
    for (PlayerSeatView* seat : f.hud->seats) shown += seat->GetNode().ActiveSelf() ? 1 : 0;
    EXPECT_EQ(shown, 2) << "Red and Yellow only";
    // 71 ticks at 5 a second are 14.2 s. The label rounds up to 15, and after one more second 13.2
    // reads as 14.
    EXPECT_FLOAT_EQ(f.hud->SecondsRemaining(), 14.2f);
    auto timerOf = [&](int color) {
        return f.engine.FindNode("Seat" + std::to_string(color))
            ->Find("Timer")
            ->GetComponent<engine::Text>()
            ->GetText();
    };
    EXPECT_EQ(timerOf(2), "15");
    f.app.Frame(1.0);
    EXPECT_EQ(timerOf(2), "14");

    auto connectionOf = [&](int color) {
        return f.engine.FindNode("Seat" + std::to_string(color))
            ->Find("Connection")
            ->GetComponent<engine::Text>()
            ->GetText();
    };
    const std::string before = connectionOf(2);
    // Seats are matched by user id. An empty id, or one that sits nowhere, has to leave Yellow's
    // plate as it is.
    for (const char* user : {"", "u_nobody"}) {
        networking::PlayerStatusMessage status;
        status.userId = user;
        status.connected = false;
        f.realtime->PlayerStatusChanged.Raise(status);
        EXPECT_EQ(connectionOf(2), before) << user;
    }
    networking::PlayerStatusMessage bot;
    bot.userId = "u_them";
    bot.botControlled = true;
    f.realtime->PlayerStatusChanged.Raise(bot);
    EXPECT_EQ(connectionOf(2), "BOT");

    f.realtime->MatchEnded.Raise(networking::MatchEndedMessage{});
    EXPECT_EQ(f.hud->ActiveColor(), -1);
    EXPECT_EQ(timerOf(2), "");
    // Another second shows that the countdown has stopped and doesn't write the label again.
    f.app.Frame(1.0);
    EXPECT_EQ(timerOf(2), "");
}

TEST(ReconnectOverlayTest, ShowsWhileTheConnectionIsLost) {
    OnlineSceneFixture f;
    auto shown = [&] { return f.engine.FindNode("ReconnectOverlay") != nullptr; };
    EXPECT_FALSE(shown());
    f.quorvi->ConnectionLost.Raise(std::string("closed"));
    EXPECT_TRUE(shown());
    f.quorvi->ConnectionLost.Raise(std::string("closed again"));
    EXPECT_TRUE(shown());
    // One restore removes the overlay after two losses, so losses are not counted.
    f.quorvi->ConnectionRestored.Raise();
    EXPECT_FALSE(shown());
    f.quorvi->ConnectionLost.Raise(std::string("closed"));
    // An accepted rejoin, raised by the realtime service, closes it just as a restored connection
    // does.
    f.realtime->ReconnectAccepted.Raise();
    EXPECT_FALSE(shown());
}

TEST(ReconnectOverlayTest, OnceTheAttemptsFailItOffersRetryAndLeave) {
    OnlineSceneFixture f;
    auto message = [&] {
        return f.engine.FindNode("Message")->GetComponent<engine::Text>()->GetText();
    };
    auto offered = [&] {
        return f.engine.FindNode("RetryButton") != nullptr &&
               f.engine.FindNode("LeaveButton") != nullptr;
    };
    f.quorvi->ConnectionLost.Raise(std::string("closed"));
    EXPECT_EQ(message(), "RECONNECTING...");
    EXPECT_FALSE(offered());
    f.quorvi->ReconnectAttemptsFailed.Raise();
    EXPECT_EQ(message(), "CONNECTION LOST");
    EXPECT_TRUE(offered());
    f.quorvi->ConnectionLost.Raise(std::string("closed again"));
    EXPECT_EQ(message(), "CONNECTION LOST") << "a later loss keeps the way out";

    // RETRY tries at once; the server is still unreachable, so the failure comes back.
    f.app.Input().Click(*f.engine.FindNode("RetryButton"));
    EXPECT_EQ(message(), "RECONNECTING...");
    EXPECT_FALSE(offered());
    // The frame limit is high because the retry has to run until it fails before the offer
    // returns.
    ASSERT_TRUE(f.app.RunUntil([&] { return offered(); }, 100000));
    EXPECT_EQ(message(), "CONNECTION LOST");

    // The match's end arriving with a rejoin uncovers its result.
    f.realtime->MatchEnded.Raise(networking::MatchEndedMessage{
        .v = 1, .winnerColor = -1, .winnerTeam = -1, .reason = "abandoned"});
    // The end of the match removes the overlay even though the connection was not reported as
    // restored.
    EXPECT_EQ(f.engine.FindNode("ReconnectOverlay"), nullptr);
    EXPECT_EQ(f.engine.FindNode("ResultText")->GetComponent<engine::Text>()->GetText(),
              "MATCH ABANDONED");
}

TEST(ReconnectOverlayTest, LeaveForgetsTheMatchAndGoesToTheLobby) {
    OnlineSceneFixture f;
    f.engine.GetStore().SetString(networking::QuorviGameService::ActiveMatchKey, "m1");
    f.quorvi->ConnectionLost.Raise(std::string("closed"));
    f.quorvi->ReconnectAttemptsFailed.Raise();
    f.app.Input().Click(*f.engine.FindNode("LeaveButton"));
    f.app.Frame();
    EXPECT_EQ(f.engine.ActiveSceneName(), "Lobby");
    EXPECT_FALSE(f.engine.GetStore().Has(networking::QuorviGameService::ActiveMatchKey));
    // The service sits on the surviving node, so its pointer outlives the change of scene; the
    // presenter and hud pointers belong to the old one.
    EXPECT_EQ(f.quorvi->CurrentMatch(), nullptr);
}

TEST(OnlineMatchEndTest, MatchEndShowsTheWinnerAndForgetsTheMatch) {
    OnlineSceneFixture f;
    f.engine.GetStore().SetString(networking::QuorviGameService::ActiveMatchKey, "m1");
    // Raising the event reaches the listeners but stores no match in the service, which is why the
    // result below falls back to the colour.
    f.realtime->SnapshotReceived.Raise(OnlineSceneFixture::Snapshot(0));
    networking::MatchEndedMessage ended;
    ended.winnerColor = 2;
    f.realtime->MatchEnded.Raise(ended);
    ASSERT_NE(f.engine.FindNode("ResultPanel"), nullptr);
    EXPECT_EQ(f.engine.FindNode("ResultText")->GetComponent<engine::Text>()->GetText(),
              "YELLOW WINS")
        << "without a stored snapshot the winner is named by colour";
    EXPECT_FALSE(f.engine.GetStore().Has(networking::QuorviGameService::ActiveMatchKey));
    EXPECT_EQ(f.engine.FindNode("SurrenderButton"), nullptr);
    EXPECT_FALSE(f.CardButtonTakesClicks());

    f.app.Input().Click(*f.engine.FindNode("BackButton"));
    f.app.Frame();
    EXPECT_EQ(f.engine.ActiveSceneName(), "Lobby");
}

TEST(OnlineMatchEndTest, SurrenderAsksForConfirmationFirst) {
    OnlineSceneFixture f;
    engine::LogCapture log;
    f.realtime->SnapshotReceived.Raise(OnlineSceneFixture::Snapshot(0));
    f.app.Input().Click(*f.engine.FindNode("SurrenderButton"));
    ASSERT_NE(f.engine.FindNode("SurrenderConfirm"), nullptr);
    f.app.Input().Click(*f.engine.FindNode("CancelButton"));
    EXPECT_EQ(f.engine.FindNode("SurrenderConfirm"), nullptr);
    // Gives a send that was started by mistake the time to fail and be logged.
    f.app.Frames(2);
    EXPECT_FALSE(log.Contains(spdlog::level::warn, "Surrender send failed"));

    f.app.Input().Click(*f.engine.FindNode("SurrenderButton"));
    f.app.Input().Click(*f.engine.FindNode("ConfirmButton"));
    f.app.Frames(2);
    EXPECT_TRUE(log.Contains(spdlog::level::warn, "Surrender send failed: No joined match."));
}

// The server's turn timer runs on behind the surrender question and the chat: both say how
// many seconds the turn has left, and whose turn it is.
TEST(OnlineMatchEndTest, TheSurrenderQuestionAndTheChatShowTheTurnsSecondsLeft) {
    OnlineSceneFixture f;
    f.realtime->SnapshotReceived.Raise(OnlineSceneFixture::Snapshot(0));
    auto clock = [&](const char* dialog, const char* path) {
        return f.engine.FindNode(dialog)->Find(path)->GetComponent<engine::Text>()->GetText();
    };
    f.app.Input().Click(*f.engine.FindNode("SurrenderButton"));
    f.app.Frame();
    EXPECT_EQ(clock("SurrenderConfirm", "Box/Clock"), "YOUR TURN: 15 S LEFT - THE MATCH GOES ON");
    f.app.RunFor(5.5);
    // About 9.5 s are left, which rounds up to 10: opening the question doesn't stop the clock.
    EXPECT_EQ(clock("SurrenderConfirm", "Box/Clock"), "YOUR TURN: 10 S LEFT - THE MATCH GOES ON");
    // The new turn restarts the clock at 15 and belongs to Yellow, so the wording changes while
    // the dialog stays open.
    f.realtime->TurnChanged.Raise(networking::TurnChangedMessage{
        .v = 1, .color = 2, .turn = 2, .seconds = 15, .extra = false});
    f.app.Frame();
    EXPECT_EQ(clock("SurrenderConfirm", "Box/Clock"), "THE MATCH GOES ON: 15 S LEFT IN THIS TURN");
    f.app.Input().Click(*f.engine.FindNode("CancelButton"));

    f.app.Input().Click(*f.engine.FindNode("ChatButton"));
    f.app.Frame();
    // The chat follows the same turn, so it agrees with what the question showed.
    EXPECT_EQ(clock("ChatPanel", "ChatBox/ChatClock"), "THE MATCH GOES ON: 15 S LEFT IN THIS TURN");
}

}  // namespace
}  // namespace velmora::presentation
