/*
 * Checks the text a player may put in a profile and works out the statistics, level and rating
 * that follow a match. The checks return the string to store or throw ApiError, and they accept an
 * empty value. Names and flags are decoded to code points, so malformed UTF-8 is refused before
 * any character is judged. The match functions store nothing, so the caller has to save the
 * changed account.
 */
#include "server/social/profile_rules.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>

#include "server/common/api_error.hpp"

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

// Letters and decimal digits of every script by their Unicode category, and marks only on
// a letter, so that a name is read as it is written: symbols, emoji, spaces other than the
// ASCII one, controls, format characters and unassigned code points are refused, and so is
// anything the standard says to draw as nothing (variation selectors, fillers, tags).
enum class NameCharacter { Refused, Other, Letter, Mark };

NameCharacter ClassifyNameCharacter(char32_t c) {
    // The switch below would refuse these four as space or punctuation, so they are let through
    // first. As Other, they cannot carry a mark.
    if (c == ' ' || c == '_' || c == '-' || c == '.') return NameCharacter::Other;
    const auto point = static_cast<UChar32>(c);
    // This precedes the category test because some invisible code points have a category that
    // would pass: U+3164 is a letter and U+FE0F a mark.
    if (u_hasBinaryProperty(point, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) {
        return NameCharacter::Refused;
    }
    switch (u_charType(point)) {
        case U_UPPERCASE_LETTER:
        case U_LOWERCASE_LETTER:
        case U_TITLECASE_LETTER:
        case U_MODIFIER_LETTER:
        case U_OTHER_LETTER:
            return NameCharacter::Letter;
        case U_DECIMAL_DIGIT_NUMBER:
            return NameCharacter::Other;
        case U_NON_SPACING_MARK:
        case U_COMBINING_SPACING_MARK:
            return NameCharacter::Mark;
        default:
            return NameCharacter::Refused;
    }
}

// Decodes UTF-8; false on malformed input.
bool DecodeUtf8(std::string_view text, std::vector<char32_t>& out) {
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the length; a stray continuation byte gives 0 and
        // ends the decoding.
        int length = byte < 0x80           ? 1
                     : (byte >> 5) == 0x6  ? 2
                     : (byte >> 4) == 0xE  ? 3
                     : (byte >> 3) == 0x1E ? 4
                                           : 0;
        if (length == 0 || i + length > text.size()) return false;
        // The mask keeps the lead byte's payload bits: for 0xC3 0xA9, 0xC3 & 0x1F = 3, then (3 <<
        // 6) | 0x29 = 0xE9.
        char32_t c = length == 1 ? byte : byte & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6) != 0x2) return false;
            c = (c << 6) | (next & 0x3F);
        }
        static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        // A character may not use more bytes than it needs: 0xC0 0xAF would decode to 0x2F, below
        // the 0x80 that two bytes require.
        if (c < kMinimum[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        out.push_back(c);
        i += static_cast<std::size_t>(length);
    }
    return true;
}

}  // namespace

int CodePointCount(std::string_view text) {
    std::vector<char32_t> points;
    return DecodeUtf8(text, points) ? static_cast<int>(points.size()) : -1;
}

// Bytes can be scanned without decoding, because in valid UTF-8 a byte below 0x80 is a whole
// character and 0xC2 is a lead byte.
bool HasControlCharacter(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) return true;
        // U+0080 to U+009F are 0xC2 0x80 to 0xC2 0x9F.
        if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            return true;
        }
    }
    return false;
}

// Counts the bytes that start a code point and cuts where one more than `limit` would start, so no
// character is split. With limit 2, the bytes 61 C3 A9 62 are cut before 62, leaving three bytes.
std::string TruncateCodePoints(std::string_view text, int limit) {
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool starts = (static_cast<unsigned char>(text[i]) >> 6) != 0x2;
        if (starts && count++ == limit) return std::string(text.substr(0, i));
    }
    return std::string(text);
}

// The binary search needs the table sorted, so a new code must go in at its place. Lower case is
// not found.
bool IsKnownCountryCode(std::string_view upperCode) {
    return std::binary_search(kCountryCodes.begin(), kCountryCodes.end(), upperCode,
                              [](std::string_view a, std::string_view b) { return a < b; });
}

std::string ValidDisplayName(std::string_view value) {
    if (value.empty()) return {};
    std::vector<char32_t> points;
    if (!DecodeUtf8(value, points)) throw ApiError::InvalidArgument("displayName is not UTF-8.");
    // The limits count code points, not bytes, so a letter with a separate combining mark counts
    // as two.
    if (points.size() < 3 || points.size() > 20) {
        throw ApiError::InvalidArgument("displayName must be 3 to 20 characters.");
    }
    if (points.front() == ' ' || points.back() == ' ') {
        throw ApiError::InvalidArgument("displayName must not start or end with a space.");
    }
    // Starting from Other refuses a mark at the front of the name. A mark may follow another mark,
    // so a letter can carry several, but a mark after a digit or a space is refused.
    NameCharacter previous = NameCharacter::Other;
    for (const char32_t c : points) {
        const NameCharacter kind = ClassifyNameCharacter(c);
        const bool marksALetter =
            previous == NameCharacter::Letter || previous == NameCharacter::Mark;
        if (kind == NameCharacter::Refused || (kind == NameCharacter::Mark && !marksALetter)) {
            throw ApiError::InvalidArgument(
                "displayName may hold letters, digits, spaces and _ - . only.");
        }
        previous = kind;
    }
    return std::string(value);
}

std::string ValidAvatarUrl(std::string_view value) {
    if (value.empty()) return {};
    const bool printable = std::all_of(value.begin(), value.end(), [](char c) {
        return static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7F;
    });
    // The prefix is 8 characters long, so something must follow it. The match is case-sensitive,
    // and spaces and non-ASCII bytes are refused.
    if (value.size() > 256 || value.rfind("https://", 0) != 0 || value.size() <= 8 || !printable) {
        throw ApiError::InvalidArgument("avatarUrl must be empty or an https address.");
    }
    return std::string(value);
}

std::string ValidCountry(std::string_view value) {
    if (value.empty()) return {};
    std::string upper(value);
    // The cast matters because std::toupper is undefined for negative values, which a non-ASCII
    // char can have.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.size() != 2 || !IsKnownCountryCode(upper)) {
        throw ApiError::InvalidArgument("country must be empty or a two-letter country code.");
    }
    return upper;
}

std::string ValidFlag(std::string_view value) {
    std::vector<char32_t> points;
    // The size limit is in bytes and comes first, so long input is not decoded. A pair of regional
    // indicators takes 8 bytes and fits.
    if (value.size() > 16 || !DecodeUtf8(value, points) ||
        std::any_of(points.begin(), points.end(),
                    [](char32_t c) { return c < 0x20 || c == 0x7F; })) {
        throw ApiError::InvalidArgument("flag must be at most 16 bytes of text.");
    }
    return std::string(value);
}

// Each 100 points is a level, starting at 1: 99 gives 1, 100 gives 2, and a negative total counts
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
    // A win earns 50 and a loss 20; without Experience the counters above still change. From 90, a
    // win gives 140 and so level 2.
    if (outcome.Experience) account.Xp += 20 + (outcome.Won ? 30 : 0);
    account.Level = LevelForXp(account.Xp);
}

// The winner gains more the less the win was expected: 1200 against 1200 moves 16 points, 1600
// beating 1200 moves 3. The loser stops at 0, so the winner can gain more than the loser gives up.
RatingChange EloAfterWin(int winnerRating, int loserRating) {
    const double expected = 1.0 / (1.0 + std::pow(10.0, (loserRating - winnerRating) / 400.0));
    const int delta = static_cast<int>(std::lround(32.0 * (1.0 - expected)));
    return RatingChange{winnerRating + delta, std::max(0, loserRating - delta)};
}

std::string UtcDay(std::int64_t unixSeconds) {
    const std::time_t time = static_cast<std::time_t>(unixSeconds);
    std::tm parts{};
    // UTC keeps the day independent of the server's time zone, and gmtime_r fills the local
    // `parts` instead of a shared buffer.
    gmtime_r(&time, &parts);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

}  // namespace velmora::server
