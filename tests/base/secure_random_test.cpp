/*
 * Checks that the secure source yields all six cards and that its byte strings do not repeat.
 */
#include "base/secure_random.hpp"

#include <gtest/gtest.h>

#include <array>

#include "core/card_source.hpp"

namespace velmora::engine {
namespace {

TEST(SecureRandomTest, TheSecureSourceProducesEveryCard) {
    SecureByteSource source;
    std::array<int, 7> seen{};
    for (int i = 0; i < 600; ++i) {
        ++seen[core::CardSource::Draw([&] { return source.NextByte(); })];
    }
    EXPECT_EQ(seen[0], 0);
    // A fair source gives about 100 of each card in 600 draws, so 40 leaves ample room for chance.
    for (int card = 1; card <= 6; ++card) EXPECT_GT(seen[card], 40) << card;
}

TEST(SecureRandomTest, TwoDrawsOfSixteenBytesDiffer) {
    const std::string first = SecureRandomBytes(16);
    EXPECT_EQ(first.size(), 16u);
    EXPECT_NE(first, SecureRandomBytes(16));
}

}  // namespace
}  // namespace velmora::engine
