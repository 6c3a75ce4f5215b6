/*
 * Pins the card sequence to fixed reference values, so a change in how commitments or cards are
 * derived fails here even if the code still agrees with itself. The remaining tests cover the
 * rules for client seeds and the hex conversion. Fixed seeds make the reference cases repeatable,
 * while the generated seeds are checked only for properties that must hold for every value.
 */
#include "protocol/card_sequence/card_sequence.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::networking {
namespace {

// The expected values were computed with Python's hashlib and hmac from the description
// in docs/protocol.md, not with this code.
std::string CountingSeed() {
    std::string seed;
    // The bytes run from 0 to 31. The first is a zero byte, which would end a C string literal at
    // once, so they are pushed one by one.
    for (int i = 0; i < 32; ++i) seed.push_back(static_cast<char>(i));
    return seed;
}

TEST(CardSequenceTest, CommitmentIsTheDigestOfSeedThenMatchId) {
    EXPECT_EQ(CardSequence::Commitment(CountingSeed(), "m_0123456789abcdef01234567"),
              "1923d8b420aa9b9ee21d029e87779d66873ca906797d3bc63a790595d3d651c6");
}

struct SequenceCase {
    const char* name;
    std::string seed;
    std::vector<std::string> clientSeeds;
    std::string firstTwenty;
};

class CardSequenceCaseTest : public testing::TestWithParam<SequenceCase> {};

TEST_P(CardSequenceCaseTest, CardsMatchTheIndependentReference) {
    const CardSequence sequence(GetParam().seed, GetParam().clientSeeds);
    std::string cards;
    // Cards are numbered from 1. The expected text has 20 characters for 20 cards, so each card is
    // one digit: in TwoSeatsOneWithoutSeed card 1 is 6 and card 2 is 5.
    for (int number = 1; number <= 20; ++number) cards += std::to_string(sequence.Card(number));
    EXPECT_EQ(cards, GetParam().firstTwenty);
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, CardSequenceCaseTest,
    testing::Values(
        SequenceCase{"TwoSeatsOneWithoutSeed", CountingSeed(), {"", "ab"}, "65133556536555126366"},
        SequenceCase{
            "FourSeats", CountingSeed(), {"00ff", "", "c0ffee", ""}, "45134442365535462235"},
        SequenceCase{"NoSeats", std::string(32, '\xff'), {}, "51156653555254225236"}),
    [](const testing::TestParamInfo<SequenceCase>& info) { return info.param.name; });

TEST(CardSequenceTest, AnInvalidClientSeedCountsAsEmpty) {
    const CardSequence empty(CountingSeed(), {"", "ab"});
    // Only the first seat differs between the two sequences, so any difference in cards comes from
    // how its invalid seed is treated.
    const CardSequence invalid(CountingSeed(), {"NOT HEX", "ab"});
    for (int number = 1; number <= 50; ++number) {
        EXPECT_EQ(invalid.Card(number), empty.Card(number)) << number;
    }
}

TEST(CardSequenceTest, ClientSeedsAreLowerCaseHexOfAtMostSixtyFourDigits) {
    EXPECT_TRUE(CardSequence::IsClientSeed(""));
    // 64 digits is the last length accepted and 65 the first refused.
    EXPECT_TRUE(CardSequence::IsClientSeed(std::string(64, 'f')));
    EXPECT_FALSE(CardSequence::IsClientSeed(std::string(65, 'f')));
    EXPECT_FALSE(CardSequence::IsClientSeed("ABCD"));
    EXPECT_TRUE(CardSequence::IsClientSeed(CardSequence::NewClientSeed()));
}

TEST(CardSequenceTest, HexRoundTripsAndRejectsOddOrForeignText) {
    const std::string seed = CardSequence::NewSeed();
    EXPECT_EQ(seed.size(), CardSequence::SeedBytes);
    EXPECT_EQ(CardSequence::FromHex(CardSequence::ToHex(seed)), seed);
    // "abc" has an odd number of digits and "zz" has no hex digits; both failures show as an empty
    // string, not as an exception.
    EXPECT_EQ(CardSequence::FromHex("abc"), "");
    EXPECT_EQ(CardSequence::FromHex("zz"), "");
}

}  // namespace
}  // namespace velmora::networking
