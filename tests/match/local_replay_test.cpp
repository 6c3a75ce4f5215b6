/*
 * Checks that a match kept at its end can be rebuilt exactly. The first test records what the
 * driver shows while a match plays itself, then compares that with two readings of the stored
 * record: the turns computed from it, and the pawn views of the replay scene stepped card by card.
 * The second test checks the order and the limit of the match book on a bare store.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/node.hpp"
#include "match/match_autoplay.hpp"
#include "match/pawn_board.hpp"
#include "match/pawn_view.hpp"
#include "match/replay_match_controller.hpp"
#include "match_scene_fixture.hpp"
#include "protocol/card_sequence/match_replay_records.hpp"
#include "protocol/card_sequence/match_turn_replay.hpp"
#include "ui/local_match_book.hpp"
#include "ui/replay_handoff.hpp"

namespace velmora::presentation {
namespace {

using networking::MatchReplayResponse;

// What the local match showed after each card (and its move): the card and every pawn.
struct ShownCard {
    int color = 0;
    int value = 0;
    std::vector<core::PawnState> pawns;
};

void ExpectSamePawns(const std::vector<core::PawnState>& shown,
                     const std::vector<core::PawnState>& replayed, std::size_t card) {
    // A failed ASSERT leaves only this function, not the calling test. It keeps the loop from
    // reading past the shorter list; pawns are matched by position, so both lists need the same
    // order.
    ASSERT_EQ(shown.size(), replayed.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(replayed[i].Color, shown[i].Color) << "card " << card;
        EXPECT_EQ(replayed[i].Index, shown[i].Index) << "card " << card;
        EXPECT_EQ(replayed[i].Progress, shown[i].Progress) << "card " << card;
    }
}

// A whole match against the bot, played by the turn timer, is kept in the device's match
// book at its end, and its replay shows after every card the card and the pawns the match
// showed then, on the rules' rebuild and on the board's pawn views alike.
TEST(LocalReplayTest, AnEndedLocalMatchIsKeptAndReplaysCardByCardAsItWasPlayed) {
    // No cards are queued, so they are drawn at random and the expected values have to be recorded
    // during the match.
    testing::MatchSceneFixture fixture("offline", 0);
    std::vector<ShownCard> shown;
    // The colour is read at the reveal, while the turn still belongs to the player who drew the
    // card.
    engine::EventSubscription<int> cards(fixture.driver->CardRevealed, [&](int value) {
        shown.push_back({core::ToInt(fixture.State().TurnColor), value, fixture.State().Pawns});
    });
    // A move follows the reveal of its card, so back() is that card's entry. Its pawns are
    // replaced by the state with the move applied; a card without a move keeps those from the
    // reveal.
    engine::EventSubscription<const core::MoveOption&> moves(
        fixture.driver->MoveStarted,
        [&](const core::MoveOption&) { shown.back().pawns = fixture.State().Pawns; });
    ASSERT_TRUE(MatchAutoplay(fixture.app).Run().finished);

    const std::vector<std::string> records =
        scenes::LocalMatchBook::Records(fixture.engine.GetStore());
    ASSERT_EQ(records.size(), 1u);
    const auto record = networking::ParseBody<MatchReplayResponse>(records[0]);
    EXPECT_EQ(record.summary.mode, "offline");
    EXPECT_EQ(record.match.cards.size(), shown.size());
    const networking::MatchTurnReplay turns = networking::ReplayMatchTurns(record.match);
    ASSERT_TRUE(turns.problem.empty()) << turns.problem;
    ASSERT_EQ(turns.steps.size(), shown.size());
    for (std::size_t card = 0; card < shown.size(); ++card) {
        EXPECT_EQ(turns.steps[card].card.color, shown[card].color) << "card " << card;
        EXPECT_EQ(turns.steps[card].card.value, shown[card].value) << "card " << card;
        ExpectSamePawns(shown[card].pawns, turns.steps[card].state.Pawns, card);
    }

    // The record is left before the scene loads, for the replay to pick up. fixture.driver was
    // found in the scene being replaced, so the expected values now come from the recorded list.
    scenes::ReplayHandoff::Leave(fixture.engine, records[0]);
    fixture.engine.LoadScene(scenes::kMatchSceneName);
    ReplayMatchController* replay = nullptr;
    ASSERT_TRUE(fixture.RunUntil([&] {
        replay = fixture.engine.FindComponent<ReplayMatchController>();
        return replay && replay->CardCount() > 0;
    }));
    EXPECT_TRUE(replay->LocalMatch());
    for (std::size_t card = 0; card < shown.size(); ++card) {
        // The replay starts before the first card, so the first step shows entry 0. No frame runs
        // before the checks: the pawn views must hold their new progress at once.
        replay->StepForward();
        ASSERT_EQ(replay->ShownCard()->value, shown[card].value);
        for (const core::PawnState& pawn : shown[card].pawns) {
            engine::Node* node = fixture.engine.FindNode(
                "Pawn" + PawnBoard::Key(core::ToInt(pawn.Color), pawn.Index));
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->GetComponent<PawnView>()->Progress(), pawn.Progress) << "card " << card;
        }
    }
    EXPECT_TRUE(fixture.engine.FindNode("ResultPanel") != nullptr) << "the end shows the result";
}

TEST(LocalReplayTest, TheMatchBookKeepsTheNewestRecordsAndDropsTheOldest) {
    engine::KeyValueStore store;
    const int added = scenes::LocalMatchBook::Kept + 3;
    for (int i = 0; i < added; ++i)
        scenes::LocalMatchBook::Add(store, "record " + std::to_string(i));
    const std::vector<std::string> kept = scenes::LocalMatchBook::Records(store);
    ASSERT_EQ(kept.size(), static_cast<std::size_t>(scenes::LocalMatchBook::Kept));
    // Newest first: with three more records than fit, entry 0 is the last one added and the final
    // entry is record 3, so records 0, 1 and 2 are gone.
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i], "record " + std::to_string(added - 1 - static_cast<int>(i)));
    }
}

}  // namespace
}  // namespace velmora::presentation
