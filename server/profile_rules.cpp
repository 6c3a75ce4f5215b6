/*
 * Checks profile fields before they are stored and works out what a match does to an account's
 * streaks, XP, level and rating. The Valid functions return the text to store or throw
 * ApiError::InvalidArgument, and an empty value passes through as empty. DecodeUtf8 carries the
 * checks on names and flags, so a name is measured in code points, while flags and avatar
 * addresses are limited in bytes. ApplyOutcome changes the account it is given; the other
 * functions depend only on their arguments and return new values.
 */
#include "server/profile_rules.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>

#include "server/api_error.hpp"

namespace velmora::server {
namespace {

// ISO 3166-1 alpha-2, sorted.
constexpr std::array kCountryCodes = {
    "AD", "AE", "AF", "AG", "AI", "AL", "AM", "AO", "AQ", "AR", "AS", "AT", "AU", "AW", "AX", "AZ",
    "BA", "BB", "BD", "BE", "BF", "BG", "BH", "BI", "BJ", "BL", "BM", "BN", "BO", "BQ", "BR", "BS",
    "BT", "BV", "BW", "BY", "BZ", "CA", "CC", "CD", "CF", "CG", "CH", "CI", "CK", "CL", "CM", "CN",
    "CO", "CR", "CU", "CV", "CW", "CX", "CY", "CZ", "DE", "DJ", "DK", "DM", "DO", "DZ", "EC", "EE",
    "EG", "EH", "ER", "ES", "ET", "FI", "FJ", "FK", "FM", "FO", "FR", "GA", "GB", "GD", "GE", "GF",
    "GG", "GH", "GI", "GL", "GM", "GN", "GP", "GQ", "GR", "GS", "GT", "GU", "GW", "GY", "HK", "HM",
    "HN", "HR", "HT", "HU", "ID", "IE", "IL", "IM", "IN", "IO", "IQ", "IR", "IS", "IT", "JE", "JM",
    "JO", "JP", "KE", "KG", "KH", "KI", "KM", "KN", "KP", "KR", "KW", "KY", "KZ", "LA", "LB", "LC",
    "LI", "LK", "LR", "LS", "LT", "LU", "LV", "LY", "MA", "MC", "MD", "ME", "MF", "MG", "MH", "MK",
    "ML", "MM", "MN", "MO", "MP", "MQ", "MR", "MS", "MT", "MU", "MV", "MW", "MX", "MY", "MZ", "NA",
    "NC", "NE", "NF", "NG", "NI", "NL", "NO", "NP", "NR", "NU", "NZ", "OM", "PA", "PE", "PF", "PG",
    "PH", "PK", "PL", "PM", "PN", "PR", "PS", "PT", "PW", "PY", "QA", "RE", "RO", "RS", "RU", "RW",
    "SA", "SB", "SC", "SD", "SE", "SG", "SH", "SI", "SJ", "SK", "SL", "SM", "SN", "SO", "SR", "SS",
    "ST", "SV", "SX", "SY", "SZ", "TC", "TD", "TF", "TG", "TH", "TJ", "TK", "TL", "TM", "TN", "TO",
    "TR", "TT", "TV", "TW", "TZ", "UA", "UG", "UM", "US", "UY", "UZ", "VA", "VC", "VE", "VG", "VI",
    "VN", "VU", "WF", "WS", "YE", "YT", "ZA", "ZM", "ZW",
};

// Code points from 0x80 to 0xBF fail both branches, which keeps out the C1 controls, the no-break
// space and signs such as ©.
bool IsNameCharacter(char32_t c) {
    if (c < 0x80) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '_' || c == '-' ||
               c == '.';
    }
    // Letters of other scripts; punctuation and symbols of those blocks are let
    // through too, but never controls or invisible formatting characters.
    return c >= 0xC0 && !(c >= 0x2000 && c <= 0x206F) && c != 0xFEFF;
}

// Decodes UTF-8; false on malformed input.
bool DecodeUtf8(std::string_view text, std::vector<char32_t>& out) {
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The high bits of the first byte give the length: 110 means two bytes, 1110 three, 11110
        // four. A continuation byte in first place gives 0 and is refused.
        int length = byte < 0x80           ? 1
                     : (byte >> 5) == 0x6  ? 2
                     : (byte >> 4) == 0xE  ? 3
                     : (byte >> 3) == 0x1E ? 4
                                           : 0;
        if (length == 0 || i + length > text.size()) return false;
        // The mask strips the length bits. For C3 A9 it is 0x7F >> 2 = 0x1F, which leaves 3, and
        // the loop then makes (3 << 6) | 0x29 = 0xE9.
        char32_t c = length == 1 ? byte : byte & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6) != 0x2) return false;
            c = (c << 6) | (next & 0x3F);
        }
        static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms, surrogates and values past the end of Unicode. C0 80 would
        // decode to 0, which is below the two-byte minimum of 0x80.
        if (c < kMinimum[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        out.push_back(c);
        i += static_cast<std::size_t>(length);
    }
    return true;
}

}  // namespace

// Malformed UTF-8 gives -1, which callers must tell apart from the 0 of an empty text.
int CodePointCount(std::string_view text) {
    std::vector<char32_t> points;
    return DecodeUtf8(text, points) ? static_cast<int>(points.size()) : -1;
}

// Counts the bytes that begin a character and cuts just before the first one over the limit, so a
// multi-byte character is not split: "éa" with limit 1 keeps both bytes of é. The text is not
// validated here.
std::string TruncateCodePoints(std::string_view text, int limit) {
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool starts = (static_cast<unsigned char>(text[i]) >> 6) != 0x2;
        if (starts && count++ == limit) return std::string(text.substr(0, i));
    }
    return std::string(text);
}

bool IsKnownCountryCode(std::string_view upperCode) {
    // The search needs the table to stay sorted when a code is added. The array holds char
    // pointers, so the lambda makes the comparison go by text.
    return std::binary_search(kCountryCodes.begin(), kCountryCodes.end(), upperCode,
                              [](std::string_view a, std::string_view b) { return a < b; });
}

std::string ValidDisplayName(std::string_view value) {
    if (value.empty()) return {};
    std::vector<char32_t> points;
    if (!DecodeUtf8(value, points)) throw ApiError::InvalidArgument("displayName is not UTF-8.");
    // Counted in code points: "Zoë" is four bytes but three characters and passes. This test also
    // guarantees that front() and back() below have an element to read.
    if (points.size() < 3 || points.size() > 20) {
        throw ApiError::InvalidArgument("displayName must be 3 to 20 characters.");
    }
    if (points.front() == ' ' || points.back() == ' ') {
        throw ApiError::InvalidArgument("displayName must not start or end with a space.");
    }
    if (!std::all_of(points.begin(), points.end(), IsNameCharacter)) {
        throw ApiError::InvalidArgument(
            "displayName may hold letters, digits, spaces and _ - . only.");
    }
    return std::string(value);
}

std::string ValidAvatarUrl(std::string_view value) {
    if (value.empty()) return {};
    const bool printable = std::all_of(value.begin(), value.end(), [](char c) {
        return static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7F;
    });
    // The prefix alone is eight characters long, so size() <= 8 refuses an address with nothing
    // after it. The prefix is matched in lower case only.
    if (value.size() > 256 || value.rfind("https://", 0) != 0 || value.size() <= 8 || !printable) {
        throw ApiError::InvalidArgument("avatarUrl must be empty or an https address.");
    }
    return std::string(value);
}

std::string ValidCountry(std::string_view value) {
    if (value.empty()) return {};
    std::string upper(value);
    // The table is in upper case, so "de" is accepted and stored as "DE".
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.size() != 2 || !IsKnownCountryCode(upper)) {
        throw ApiError::InvalidArgument("country must be empty or a two-letter country code.");
    }
    return upper;
}

std::string ValidFlag(std::string_view value) {
    std::vector<char32_t> points;
    // The byte limit is tested first, so long input is not decoded. An empty flag passes all three
    // tests.
    if (value.size() > 16 || !DecodeUtf8(value, points) ||
        std::any_of(points.begin(), points.end(),
                    [](char32_t c) { return c < 0x20 || c == 0x7F; })) {
        throw ApiError::InvalidArgument("flag must be at most 16 bytes of text.");
    }
    return std::string(value);
}

// Level 1 covers 0 to 99 XP and each further 100 adds one: 250 XP is level 3. Negative XP counts
// as 0.
int LevelForXp(int xp) {
    return 1 + std::max(0, xp) / 100;
}

std::string RankName(int rating) {
    if (rating < 1100) return "Bronze";
    if (rating < 1300) return "Silver";
    if (rating < 1500) return "Gold";
    if (rating < 1700) return "Platinum";
    return "Diamond";
}

// Adds to running totals, so it must be called once per match and account. Level is derived from
// Xp and has to be computed after it: a win at 80 XP gives 130 XP and level 2.
void ApplyOutcome(Account& account, const MatchOutcome& outcome) {
    ++account.Matches;
    if (outcome.Won) {
        ++account.Wins;
        ++account.WinStreak;
        account.BestWinStreak = std::max(account.BestWinStreak, account.WinStreak);
    } else {
        ++account.Losses;
        account.WinStreak = 0;
    }
    account.Captures += outcome.Captures;
    account.FinishedPawns += outcome.FinishedPawns;
    account.Xp += 20 + (outcome.Won ? 30 : 0);
    account.Level = LevelForXp(account.Xp);
}

RatingChange EloAfterWin(int winnerRating, int loserRating) {
    // An even match moves 16 points. If 1000 beats 1400, expected is about 0.09 and delta is 29,
    // giving 1029 and 1371. The loser stops at 0 while the winner still gains the full delta.
    const double expected = 1.0 / (1.0 + std::pow(10.0, (loserRating - winnerRating) / 400.0));
    const int delta = static_cast<int>(std::lround(32.0 * (1.0 - expected)));
    return RatingChange{winnerRating + delta, std::max(0, loserRating - delta)};
}

std::vector<DailyMission> MissionsForDay(const std::string& day) {
    // The day at the front of the id makes the same mission a new one on the next day.
    return {
        DailyMission{day + ":play", "play_matches", 3, 0, 100, false},
        DailyMission{day + ":win", "win_matches", 1, 0, 150, false},
        DailyMission{day + ":capture", "capture_pawns", 5, 0, 100, false},
    };
}

std::string UtcDay(std::int64_t unixSeconds) {
    const std::time_t time = static_cast<std::time_t>(unixSeconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

}  // namespace velmora::server
