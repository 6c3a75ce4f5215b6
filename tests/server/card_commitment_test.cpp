/*
 * Checks that a player, or anyone with the export, can confirm a match's cards after it ends. The
 * matches here get no card function, so they draw from their own committed sequence. A small
 * client hands each snapshot and card sent to p0 to a CardSequenceVerifier, and Finish compares
 * them with the server seed revealed at the end. The later tests go through SQLite: moves and
 * state are saved and the match is marked finished before it is exported and replayed with
 * VerifyMatch.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "protocol/card_sequence/card_sequence_verifier.hpp"
#include "protocol/card_sequence/match_card_export.hpp"
#include "protocol/card_sequence/stored_match_check.hpp"
#include "server/match/authoritative_match.hpp"
#include "server/match/match_export.hpp"
#include "server/storage/sqlite_storage.hpp"
#include "tests/support/temp_path.hpp"

namespace velmora::server {
namespace {

using networking::CardCheckResult;
using networking::CardSequenceVerifier;
using nlohmann::json;

// p0 joins with this seed and the verifier is told the same one, so both must use this constant.
constexpr const char* kSeed = "c0ffee";

// What p0's client sees, fed straight into the check; moves are p0's first legal pawn.
class PlayerClient : public MatchEvents {
  public:
    // Set before a match exists, since the first snapshot can arrive as soon as p0 is seated.
    PlayerClient() { verifier.SetLocalSeat("p0", kSeed); }

    void Deliver(const AuthoritativeMatch&, const std::vector<std::string>& userIds, OpCode opCode,
                 const std::string& body, const std::string*) override {
        // Messages addressed to others are dropped, so the check rests only on what this player
        // really receives.
        if (std::find(userIds.begin(), userIds.end(), "p0") == userIds.end()) return;
        if (opCode == OpCode::Snapshot) {
            verifier.OnSnapshot(networking::ParseBody<networking::MatchSnapshot>(body));
        } else if (opCode == OpCode::CardResult) {
            const auto card = networking::ParseBody<networking::CardResultMessage>(body);
            verifier.OnCard(card);
            ++cards;
            // Only Red's own cards offer a pawn. The bot's cards are checked and counted too, but
            // must not lead to a move by p0.
            if (card.color == 0 && !card.legalPawns.empty()) pawnToMove = card.legalPawns[0];
        } else if (opCode == OpCode::MoveApplied) {
            // The text is kept exactly as delivered, because the export tests store it as the
            // match's move log.
            moves.push_back(body);
        } else if (opCode == OpCode::MatchEnded) {
            ended = networking::ParseBody<networking::MatchEndedMessage>(body);
        }
    }
    void Persist(const AuthoritativeMatch&, const std::string*) override {}
    void Ended(const AuthoritativeMatch&, MatchResult&) override {}
    void GaveUp(const AuthoritativeMatch&, MatchResult&, const std::string&) override {}

    // p0 draws and moves on its turns; the bot on Yellow plays on ticks.
    void Play(AuthoritativeMatch& match, int cardsWanted) {
        // cards counts from the client's beginning, so cardsWanted is a total: Play(20) and then
        // Play(40) adds about 20 more. The limit on steps ends the loop if the match stops giving
        // out cards.
        for (int step = 0; step < 10 * cardsWanted && cards < cardsWanted; ++step) {
            pawnToMove = -1;
            // The answer is delivered before HandleMessage returns, so pawnToMove is already set
            // below. When it is not p0's turn the draw is refused and the value stays -1.
            match.HandleMessage("p0", ToWire(OpCode::Draw), "{}");
            if (pawnToMove >= 0) {
                match.HandleMessage("p0", ToWire(OpCode::Move),
                                    json{{"pawnIndex", pawnToMove}}.dump());
            }
            // Gives the bot its step; it may draw a card here as well.
            match.Tick();
        }
    }

    CardSequenceVerifier verifier;
    std::optional<networking::MatchEndedMessage> ended;
    std::vector<std::string> moves;
    int cards = 0;
    int pawnToMove = -1;
};

// Returns a match that is ready to play: the bot needs no join and p0's seed comes with the join.
// The match reports to events, which must outlive it.
std::unique_ptr<AuthoritativeMatch> BotMatch(MatchEvents& events, MatchSettings settings = {}) {
    auto match = std::make_unique<AuthoritativeMatch>(
        "m_cards", "one_vs_one", false, settings,
        std::vector<SeatAssignment>{{"p0", "name0", false}, {"bot_1", "Bot 1", true}}, events);
    match->Join("p0", "name0", "", kSeed);
    match->Welcome("p0", false);
    return match;
}

TEST(CardCommitmentTest, ThePlayersCardsFollowTheCommittedSequenceAndTheEndRevealsIt) {
    PlayerClient client;
    auto match = BotMatch(client);
    client.Play(*match, 40);
    // Leaving ends a match of two, and only the end of the match reveals the server seed that
    // Finish needs.
    match->HandleMessage("p0", ToWire(OpCode::Surrender), "{}");

    ASSERT_TRUE(client.ended.has_value());
    const CardCheckResult result = client.verifier.Finish("m_cards", client.ended->serverSeed);
    EXPECT_EQ(result.Result, CardCheckResult::Outcome::Verified) << result.Message;
    // At least, not exactly: with 39 cards seen, p0 may draw the 40th and the bot the 41st in the
    // same step.
    EXPECT_GE(result.CardsChecked, 40);
}

TEST(CardCommitmentTest, ARestoredMatchKeepsItsSeedAndItsPlaceInTheSequence) {
    PlayerClient client;
    auto match = BotMatch(client);
    client.Play(*match, 20);
    const json before = json::parse(match->SnapshotJson());

    // The same client goes on listening, so its verifier sees the cards from before and after the
    // restart as one sequence.
    auto restored = AuthoritativeMatch::Restore(match->Serialize(), MatchSettings{}, client);
    match.reset();
    const json after = json::parse(restored->SnapshotJson());
    EXPECT_EQ(after["cardCommitment"], before["cardCommitment"]);
    EXPECT_EQ(after["clientSeeds"], before["clientSeeds"]);
    // The number of cards drawn is the place in the sequence. If it were lost, the cards after the
    // restart would not continue those before it.
    EXPECT_EQ(after["cardsDrawn"], before["cardsDrawn"]);
    restored->Join("p0", "name0", "", "0123");  // a join after the start leaves the seeds
    restored->Welcome("p0", true);
    client.Play(*restored, 40);
    restored->HandleMessage("p0", ToWire(OpCode::Surrender), "{}");

    ASSERT_TRUE(client.ended.has_value());
    const CardCheckResult result = client.verifier.Finish("m_cards", client.ended->serverSeed);
    EXPECT_EQ(result.Result, CardCheckResult::Outcome::Verified) << result.Message;
}

TEST(CardCommitmentTest, TheExportOfAFinishedMatchHoldsEveryCardAndVerifies) {
    const velmora::testing::TempFolder folder("velmora-cards");
    const auto file = folder / "cards.sqlite3";
    PlayerClient client;
    auto match = BotMatch(client);
    client.Play(*match, 30);
    {
        SqliteStorage storage(file);
        storage.SaveMatchState(match->Id(), match->Serialize(), 1);
        // The stored state is still that of a running match. An export now would reveal the seed,
        // and with it the cards to come.
        EXPECT_THROW(ExportMatchCards(storage, match->Id()), std::runtime_error)
            << "a running match keeps its seed";
        match->HandleMessage("p0", ToWire(OpCode::Surrender), "{}");
        // Moves, final state and finished mark are all written before the export, which reads them
        // from the storage.
        storage.AppendMoves(match->Id(), 0, client.moves);
        storage.SaveMatchState(match->Id(), match->Serialize(), 2);
        storage.FinishMatch(match->Id(), "finished", "{}", 3);

        const auto exported = networking::ParseBody<networking::MatchCardExport>(
            ExportMatchCards(storage, "m_cards"));
        EXPECT_EQ(exported.serverSeed, client.ended->serverSeed);
        // The client counted the bot's cards along with its own, so the totals must agree exactly.
        EXPECT_EQ(static_cast<int>(exported.cards.size()), client.cards);
        CardSequenceVerifier verifier;
        // A new verifier that has seen no snapshot, so the export alone has to hold everything the
        // check needs.
        verifier.SetCommitment(exported.cardCommitment, exported.clientSeeds);
        for (const auto& card : exported.cards) {
            verifier.OnCard(
                {.color = card.color, .value = card.value, .cardNumber = card.cardNumber});
        }
        const CardCheckResult result = verifier.Finish("m_cards", exported.serverSeed);
        EXPECT_EQ(result.Result, CardCheckResult::Outcome::Verified) << result.Message;

        ASSERT_EQ(exported.moves.size(), client.moves.size());
        EXPECT_EQ(exported.cardsDrawn, client.cards);
        for (const auto& move : exported.moves) {
            ASSERT_GE(move.cardNumber, 1);
            ASSERT_LE(move.cardNumber, exported.cardsDrawn);
            // Card numbers start at 1 and the list at 0, so card 1 stands at index 0. Each move
            // must carry the colour and value of the card it was played with.
            const auto& card = exported.cards[static_cast<std::size_t>(move.cardNumber - 1)];
            EXPECT_EQ(card.color, move.color) << "card " << move.cardNumber;
            EXPECT_EQ(card.value, move.roll) << "card " << move.cardNumber;
        }
        // The checks above compare cards and moves one by one; this goes through the exported
        // match as a whole.
        const CardCheckResult replayed = networking::VerifyMatch(exported);
        EXPECT_EQ(replayed.Result, CardCheckResult::Outcome::Verified) << replayed.Message;
    }
}

TEST(CardCommitmentTest, AFourPlayerExportWithASeatGivenUpReplaysTurnByTurn) {
    const velmora::testing::TempFolder folder("velmora-cards");
    PlayerClient client;
    AuthoritativeMatch match("m_four", "four_player", false, MatchSettings{},
                             std::vector<SeatAssignment>{{"p0", "name0", false},
                                                         {"p1", "name1", false},
                                                         {"bot_2", "Bot 2", true},
                                                         {"bot_3", "Bot 3", true}},
                             client);
    match.Join("p0", "name0", "", kSeed);
    match.Welcome("p0", false);
    // p1 gives an empty seed, which counts as given, so the match can start at once.
    match.Join("p1", "name1", "", "");
    match.Welcome("p1", false);
    // Stops after p0's first card, so exactly one card has been drawn when p1 gives up. The export
    // has to report that number below.
    client.Play(match, 1);
    match.HandleMessage("p1", ToWire(OpCode::Surrender), "{}");
    client.Play(match, 60);
    // Play may stop early at its limit on steps, so the test makes sure that enough cards were
    // drawn.
    ASSERT_GE(client.cards, 60);

    SqliteStorage storage(folder / "cards.sqlite3");
    storage.AppendMoves(match.Id(), 0, client.moves);
    storage.SaveMatchState(match.Id(), match.Serialize(), 1);
    // The match has not ended by itself here; marking it finished in the storage is what allows
    // the export.
    storage.FinishMatch(match.Id(), "abandoned", "{}", 2);
    const auto exported =
        networking::ParseBody<networking::MatchCardExport>(ExportMatchCards(storage, "m_four"));
    ASSERT_EQ(exported.seats.size(), 4u);
    EXPECT_TRUE(exported.seats[1].surrendered);
    EXPECT_EQ(exported.seats[1].surrenderedAfterCard, 1);
    // The replay has to pass over p1's seat from the second card on, which it can only do with the
    // card number stored for the surrender.
    const CardCheckResult result = networking::VerifyMatch(exported);
    EXPECT_EQ(result.Result, CardCheckResult::Outcome::Verified) << result.Message;
}

}  // namespace
}  // namespace velmora::server
