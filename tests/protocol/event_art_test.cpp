/*
 * Checks how an event title is turned into the address of its picture, including titles that leave
 * no usable characters.
 */
#include "protocol/event_art.hpp"

#include <gtest/gtest.h>

namespace velmora::networking {
namespace {

// Bytes outside ASCII act as separators, so the accented letters of the fourth title vanish and
// only t and cup remain.
TEST(EventArtAddressTest, TheTitlesLettersAndDigitsInLowerCaseJoinedByOneUnderscore) {
    const struct {
        const char* title;
        const char* address;
    } cases[] = {
        {"Winter Rush", "event/winter_rush.png"},
        {"  Neon -- Nights 2027! ", "event/neon_nights_2027.png"},
        {"x2", "event/x2.png"},
        {"\xc3\x89t\xc3\xa9 Cup", "event/t_cup.png"},
        {"", ""},
        {" \xe2\x80\xa2 ", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(EventArtAddress(c.title), c.address) << c.title;
}

}  // namespace
}  // namespace velmora::networking
