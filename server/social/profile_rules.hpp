#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "server/storage/account_storage.hpp"

namespace velmora::server {

// What players may put in their profile; each returns the value to store, or
// throws ApiError invalid_argument naming the field.
std::string ValidDisplayName(std::string_view value);
std::string ValidAvatarUrl(std::string_view value);
std::string ValidCountry(std::string_view value);  // upper-cased ISO 3166-1 alpha-2, or ""
std::string ValidFlag(std::string_view value);

bool IsKnownCountryCode(std::string_view upperCode);

// Progression after one match.
struct MatchOutcome {
    bool Won = false;
    int Captures = 0;
    int FinishedPawns = 0;
    bool Experience = true;  // false for a match that earns no rewards
};
void ApplyOutcome(Account& account, const MatchOutcome& outcome);
int LevelForXp(int xp);
std::string RankName(int rating);

// Elo with K = 32: the new ratings of a winner and a loser.
struct RatingChange {
    int Winner = 0;
    int Loser = 0;
};
RatingChange EloAfterWin(int winnerRating, int loserRating);

std::string UtcDay(std::int64_t unixSeconds);

// Unicode code points of UTF-8 text, or -1 when it is not valid UTF-8.
int CodePointCount(std::string_view text);
// Whether UTF-8 text holds a control character (U+0000 to U+001F, U+007F to U+009F).
bool HasControlCharacter(std::string_view text);
// The first `limit` code points of valid UTF-8 text.
std::string TruncateCodePoints(std::string_view text, int limit);

}  // namespace velmora::server
