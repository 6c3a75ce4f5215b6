#include "server/social/profile_rules.hpp"

#include <gtest/gtest.h>

#include "base/text_trim.hpp"
#include "server/common/api_error.hpp"

namespace velmora::server {
namespace {

TEST(ProfileRules, DisplayNamesCountryCodesAndAddresses) {
    struct Case {
        // One table can drive all four validators because they share a signature: raw text in, the
        // form to store out.
        std::string (*Check)(std::string_view);
        std::string Input;
        bool Valid;
        // Compared only when Valid is true; a refused input has to throw ApiError and so returns
        // nothing to compare.
        std::string Stored;
    };
    const Case cases[] = {
        {ValidDisplayName, "", true, ""},
        {ValidDisplayName, "Amal_Q.7", true, "Amal_Q.7"},
        {ValidDisplayName, "\xd8\xb3\xd8\xa7\xd8\xb1\xd8\xa9", true,
         "\xd8\xb3\xd8\xa7\xd8\xb1\xd8\xa9"},
        {ValidDisplayName, "ab", false, ""},
        {ValidDisplayName, std::string(21, 'a'), false, ""},
        {ValidDisplayName, " lead", false, ""},
        {ValidDisplayName, "bad<tag>", false, ""},
        {ValidDisplayName, "zero\xe2\x80\x8bwidth", false, ""},
        {ValidDisplayName, "\xff\xfe\xfd", false, ""},
        {ValidCountry, "", true, ""},
        {ValidCountry, "ma", true, "MA"},
        {ValidCountry, "ZZ", false, ""},
        {ValidCountry, "FRA", false, ""},
        {ValidAvatarUrl, "https://cdn.example/a.png", true, "https://cdn.example/a.png"},
        {ValidAvatarUrl, "http://cdn.example/a.png", false, ""},
        {ValidAvatarUrl, "https://a b", false, ""},
        {ValidFlag, "\xf0\x9f\x87\xb2\xf0\x9f\x87\xa6", true, "\xf0\x9f\x87\xb2\xf0\x9f\x87\xa6"},
        {ValidFlag, "a\nb", false, ""},
    };
    for (const Case& c : cases) {
        if (c.Valid) {
            EXPECT_EQ(c.Check(c.Input), c.Stored) << c.Input;
        } else {
            EXPECT_THROW(c.Check(c.Input), ApiError) << c.Input;
        }
    }
}

TEST(ProfileRules, OutcomesStreaksLevelsAndElo) {
    Account account;
    // Win, win, loss, win: the streak climbs to 2, falls to 0 and ends at 1, while the best stays
    // 2. Four matches give 80 XP and three wins 90 more, and 170 XP is level 2.
    for (bool won : {true, true, false, true}) ApplyOutcome(account, MatchOutcome{won, 2, 1});
    EXPECT_EQ(account.Matches, 4);
    EXPECT_EQ(account.Wins, 3);
    EXPECT_EQ(account.Losses, 1);
    EXPECT_EQ(account.WinStreak, 1);
    EXPECT_EQ(account.BestWinStreak, 2);
    EXPECT_EQ(account.Captures, 8);
    EXPECT_EQ(account.Xp, 4 * 20 + 3 * 30);
    EXPECT_EQ(account.Level, 2);

    EXPECT_EQ(EloAfterWin(1000, 1000).Winner, 1016);
    EXPECT_EQ(EloAfterWin(1000, 1000).Loser, 984);
    EXPECT_LT(EloAfterWin(1400, 1000).Winner - 1400, 16) << "beating a weaker player pays less";
    // An even pairing moves 16 points, which would take 10 below zero, so the result stops at 0.
    EXPECT_EQ(EloAfterWin(0, 10).Loser, 0) << "ratings never go below zero";
    EXPECT_EQ(EloAfterWin(2000, 5).Loser, 5);
}

TEST(ProfileRules, TextHelpers) {
    EXPECT_EQ(engine::TrimWhiteSpace("  a b \n"), "a b");
    EXPECT_EQ(CodePointCount("a\xd8\xb3"), 2);
    // The literal is split because the hex escape would otherwise take b and c as further digits.
    // The limit counts code points, so 2 keeps three bytes.
    EXPECT_EQ(TruncateCodePoints("a\xd8\xb3"
                                 "bc",
                                 2),
              "a\xd8\xb3");
    EXPECT_EQ(UtcDay(0), "1970-01-01");
}

}  // namespace
}  // namespace velmora::server
