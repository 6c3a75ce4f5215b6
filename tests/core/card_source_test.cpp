/*
 * Checks how one random byte becomes a card from 1 to 6: CardFromByte turns down bytes above 251,
 * and Draw keeps asking its byte source until one is accepted.
 */
#include "core/card_source.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace velmora::core {
namespace {

TEST(CardSourceTest, EveryAcceptedByteValueMapsEvenly) {
    std::array<int, 7> perCard{};
    for (int byte = 0; byte <= 255; ++byte) {
        const auto card = CardSource::CardFromByte(static_cast<std::uint8_t>(byte));
        // 252 is 6 * 42, so bytes 0 to 251 give each card 42 times; keeping 252 to 255 would
        // favour some cards.
        if (byte > 251) {
            EXPECT_FALSE(card.has_value()) << byte;
            continue;
        }
        ASSERT_TRUE(card.has_value());
        ASSERT_GE(*card, 1);
        ASSERT_LE(*card, 6);
        ++perCard[*card];
    }
    for (int card = 1; card <= 6; ++card) EXPECT_EQ(perCard[card], 42) << card;
}

TEST(CardSourceTest, RejectedBytesAreDrawnAgain) {
    const std::vector<std::uint8_t> bytes{255, 252, 253, 11};
    size_t next = 0;
    EXPECT_EQ(CardSource::Draw([&] { return bytes[next++]; }), 11 % 6 + 1);
    EXPECT_EQ(next, bytes.size());
}

}  // namespace
}  // namespace velmora::core
