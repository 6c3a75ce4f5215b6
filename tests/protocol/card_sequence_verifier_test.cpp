/*
 * Plays made-up matches to a CardSequenceVerifier and checks the verdict it gives at the end. Each
 * table entry starts from an honest Feed, spoils one thing in it, and Run then sends the snapshots
 * and cards in the order a client would get them. Seeds and commitments come from CardSequence, so
 * the cards dealt are the ones the verifier can work out again from the reveal. A separate test
 * feeds values without a match and looks only at the statistics.
 */
#include "protocol/card_sequence/card_sequence_verifier.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "protocol/card_sequence/card_sequence.hpp"

namespace velmora::networking {
namespace {

using Outcome = CardCheckResult::Outcome;

const std::string kMatchId = "m_verifier";
const std::string kLocalSeed = "0a0b";

// Both ends of a run are included, and runs are not merged: {{1, 20}, {20, 30}} holds 20 twice,
// which is how a case deals a card again.
std::vector<int> Numbers(std::initializer_list<std::pair<int, int>> runs) {
    std::vector<int> numbers;
    for (const auto& [first, last] : runs) {
        for (int n = first; n <= last; ++n) numbers.push_back(n);
    }
    return numbers;
}

// What one client of a two-seat match sees: a snapshot before the start, the started
// snapshot and cards 1 to 30, played by Red and Yellow in turn. A case spoils one part, or
// has the client away: before the card at `backAt` of `dealt` it gets a snapshot counting
// `countBack` cards, after a rejoin (109) when `rejoined`.
struct Feed {
    // The order of these members matters: the reveal and the later commitment are worked out from
    // seed, and laterSeeds from seeds, as the Feed is constructed. A case that changes one of the
    // sources afterwards has to update what was derived from it.
    std::string seed = CardSequence::NewSeed();
    std::vector<ClientSeedSnapshot> seeds{{0, kLocalSeed}, {2, "ff"}};
    std::string reveal = CardSequence::ToHex(seed);
    std::string laterCommitment = CardSequence::Commitment(seed, kMatchId);
    std::vector<ClientSeedSnapshot> laterSeeds = seeds;
    // Cards count from 1, so 0 changes none.
    int changedCard = 0;
    std::vector<int> dealt = Numbers({{1, 30}});
    // An index into dealt, not a card number; 0 means the client is never away.
    std::size_t backAt = 0;
    int countBack = 0;
    bool rejoined = true;
    // The commitment the join answer showed before the local seed was sent; empty: no seed sent.
    std::string commitmentBeforeSeed;

    CardCheckResult Run() const {
        CardSequenceVerifier verifier;
        verifier.SetLocalSeat("u-red", kLocalSeed);
        if (!commitmentBeforeSeed.empty()) verifier.SetSeedSent(kLocalSeed, commitmentBeforeSeed);
        MatchSnapshot snapshot;
        snapshot.players = {PlayerSnapshot{.userId = "u-red", .color = 0}};
        snapshot.cardCommitment = CardSequence::Commitment(seed, kMatchId);
        // The first snapshot carries the commitment but no client seeds, so the verifier knows the
        // commitment before the match starts.
        verifier.OnSnapshot(snapshot);
        snapshot.started = true;
        snapshot.clientSeeds = seeds;
        verifier.OnSnapshot(snapshot);
        // Built from the fixed seeds and not from the member seeds, so a case that falsifies the
        // reported seeds still deals the honest cards and fails for the seeds alone.
        const CardSequence sequence(seed, {kLocalSeed, "ff"});
        for (std::size_t i = 0; i < dealt.size(); ++i) {
            const int number = dealt[i];
            if (backAt != 0 && i == backAt) {
                if (rejoined) verifier.OnRejoin();
                // A copy, so that the count does not leak into the snapshot sent at card 15.
                MatchSnapshot back = snapshot;
                back.cardsDrawn = countBack;
                verifier.OnSnapshot(back);
            }
            // In an honest feed this repeats the same commitment and seeds, which the verifier has
            // to accept. The later values reach it only here, so a case that spoils them must deal
            // card 15.
            if (number == 15) {
                snapshot.cardCommitment = laterCommitment;
                snapshot.clientSeeds = laterSeeds;
                verifier.OnSnapshot(snapshot);
            }
            int value = sequence.Card(number);
            // Gives another value that is still from 1 to 6: 3 becomes 4, and 6 becomes 1.
            if (number == changedCard) value = value % 6 + 1;
            // Odd cards go to colour 0 and even ones to colour 2, the two seats named in seeds.
            verifier.OnCard(CardResultMessage{
                .color = number % 2 == 0 ? 2 : 0, .value = value, .cardNumber = number});
        }
        return verifier.Finish(kMatchId, reveal);
    }
};

struct VerifyCase {
    const char* name;
    std::function<void(Feed&)> spoil;
    Outcome outcome;
    std::string message;  // its start
    bool seedAfterCommitment = false;
};

class CardSequenceVerifierTest : public testing::TestWithParam<VerifyCase> {};

TEST_P(CardSequenceVerifierTest, GivesTheVerdict) {
    Feed feed;
    GetParam().spoil(feed);
    const CardCheckResult result = feed.Run();
    EXPECT_EQ(result.Result, GetParam().outcome) << result.Message;
    // Compares only the start, because what follows can depend on the seed, such as the value that
    // card 17 had.
    EXPECT_EQ(result.Message.substr(0, GetParam().message.size()), GetParam().message);
    EXPECT_EQ(result.SeedAfterCommitment, GetParam().seedAfterCommitment);
}

INSTANTIATE_TEST_SUITE_P(
    Feeds, CardSequenceVerifierTest,
    testing::Values(
        VerifyCase{"Honest", [](Feed&) {}, Outcome::Verified, "Cards verified"},
        VerifyCase{
            "SeedSentAfterTheCommitment",
            [](Feed& f) { f.commitmentBeforeSeed = CardSequence::Commitment(f.seed, kMatchId); },
            Outcome::Verified, "Cards verified", true},
        VerifyCase{"SeedSentAfterAnotherCommitment",
                   [](Feed& f) { f.commitmentBeforeSeed = CardSequence::NewClientSeed(); },
                   Outcome::Failed,
                   "Card check failed: the commitment shown before this device's seed"},
        VerifyCase{"ChangedCard", [](Feed& f) { f.changedCard = 17; }, Outcome::Failed,
                   "Card check failed: card 17 was a "},
        VerifyCase{"WrongReveal", [](Feed& f) { f.reveal = CardSequence::NewClientSeed(); },
                   Outcome::Failed,
                   "Card check failed: the revealed seed does not match the commitment"},
        VerifyCase{"NoReveal", [](Feed& f) { f.reveal.clear(); }, Outcome::Unverifiable,
                   "Cards not verifiable: the server revealed no card seed"},
        VerifyCase{"CommitmentChanged",
                   [](Feed& f) { f.laterCommitment = CardSequence::NewClientSeed(); },
                   Outcome::Failed, "Card check failed: the card commitment changed"},
        VerifyCase{"SeedsChangedAfterStart", [](Feed& f) { f.laterSeeds[1].seed = "ee"; },
                   Outcome::Failed, "Card check failed: the client seeds changed"},
        VerifyCase{"OwnSeedLeftOut",
                   [](Feed& f) { f.seeds[0].seed.clear(), f.laterSeeds = f.seeds; },
                   Outcome::Failed, "Card check failed: the server left out this device's"},
        VerifyCase{"CardSkipped",
                   [](Feed& f) {
                       // 29 cards with 20 left out; nothing accounts for the gap, so the verdict
                       // names the missing card.
                       f.dealt = Numbers({{1, 19}, {21, 30}});
                   },
                   Outcome::Failed, "Card check failed: card 20 is missing"},
        VerifyCase{"CardDealtTwice",
                   [](Feed& f) {
                       f.dealt = Numbers({{1, 20}, {20, 30}});
                   },
                   Outcome::Failed, "Card check failed: card 20 appears twice"},
        VerifyCase{"CardsDealtWhileAway",
                   [](Feed& f) {
                       f.dealt = Numbers({{1, 12}, {19, 30}});
                       // Cards 1 to 12 fill indexes 0 to 11, so the snapshot comes just before
                       // card 19. Its count of 18 accounts for the missing cards 13 to 18.
                       f.backAt = 12, f.countBack = 18;
                   },
                   Outcome::Verified, "Cards verified"},
        VerifyCase{"CardsCountedWithoutARejoin",
                   [](Feed& f) {
                       f.dealt = Numbers({{1, 12}, {19, 30}});
                       // The same gap and the same count, but without OnRejoin the count excuses
                       // nothing and 13 is reported as the first missing card.
                       f.backAt = 12, f.countBack = 18, f.rejoined = false;
                   },
                   Outcome::Failed, "Card check failed: card 13 is missing"},
        VerifyCase{"CardsDealtAgainAfterARejoin",
                   [](Feed& f) {
                       f.dealt = Numbers({{1, 20}, {17, 30}});
                       // Index 20 is the second card 17. The snapshot counts 16, so 17 would be
                       // next, yet the client has already seen it: a rejoin does not excuse a
                       // repeat.
                       f.backAt = 20, f.countBack = 16;
                   },
                   Outcome::Failed, "Card check failed: card 17 appears twice"}),
    [](const testing::TestParamInfo<VerifyCase>& info) { return info.param.name; });

TEST(CardSequenceVerifierRecordTest, CountsValuesPerSeatAndTheLongestWaitForASix) {
    CardSequenceVerifier verifier;
    // Between the two sixes lie 1, 2 and 2, a wait of 3; the 3 after the last six is an open wait
    // of 1, so the longest stays 3.
    for (int value : {6, 1, 2, 2, 6, 3}) verifier.OnCard({.color = 0, .value = value});
    verifier.OnCard({.color = 2, .value = 5});
    // Only the record is read here, so the verdict of this call plays no part.
    const CardRecord record = verifier.Finish(kMatchId, "").Record;
    ASSERT_EQ(record.Players().size(), 2u);
    // Index 0 counts the ones and index 5 the sixes: one 1, two 2s, one 3 and two 6s.
    EXPECT_EQ(record.Players()[0].Counts, (std::array<int, 6>{1, 2, 1, 0, 0, 2}));
    EXPECT_EQ(record.Players()[0].LongestWaitForSix, 3);
    EXPECT_EQ(record.Players()[1].LongestWaitForSix, 1) << "an open run counts";
    EXPECT_EQ(record.Lines()[0],
              "Red: 1\u00d71 2\u00d72 3\u00d71 4\u00d70 5\u00d70 6\u00d72, longest wait for a "
              "six 3");
}

}  // namespace
}  // namespace velmora::networking
