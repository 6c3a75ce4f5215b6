/*
 * Pins the rules that turn a stored context string into a match played on one device. FromContext
 * reads the string, and the setup it returns decides the rest: the mode, the bot's difficulty, the
 * seats and the words shown for turns and results. Red takes the first seat and Yellow the second
 * throughout. The tests compare inputs with expected values, with no scene or engine behind them,
 * so a changed rule shows up as a failing row.
 */
#include "match/local_match_setup.hpp"

#include <gtest/gtest.h>

#include "match/local_match_texts.hpp"

namespace velmora::presentation {
namespace {

using core::BotDifficulty;
using core::MatchMode;
using core::PlayerColor;

TEST(LocalMatchSetupTest, ContextsDecideWhichDriverRuns) {
    struct Case {
        const char* context;
        bool offline, local, practice;
    };
    // Offline is the broad flag: local and practice set it too and add one of their own, so a
    // check of Offline alone also matches both. The string must match exactly: an empty context
    // and a capitalised one select no local match, just as online does.
    const Case cases[] = {
        {"offline", true, false, false}, {"local", true, true, false},
        {"practice", true, false, true}, {"online", false, false, false},
        {"", false, false, false},       {"Offline", false, false, false},
    };
    for (const Case& c : cases) {
        const auto setup = LocalMatchSetup::FromContext(c.context);
        EXPECT_EQ(setup.Offline, c.offline) << c.context;
        EXPECT_EQ(setup.LocalMultiplayer, c.local) << c.context;
        EXPECT_EQ(setup.Practice, c.practice) << c.context;
    }
    // Offline is set for all three, so the mode has to follow the narrower flags: local gives
    // Local although its Offline is true.
    EXPECT_EQ(LocalMatchSetup::FromContext("offline").Mode(), MatchMode::OfflineBot);
    EXPECT_EQ(LocalMatchSetup::FromContext("local").Mode(), MatchMode::Local);
    EXPECT_EQ(LocalMatchSetup::FromContext("practice").Mode(), MatchMode::Practice);
}

TEST(LocalMatchSetupTest, DifficultyIsClampedAndPracticeIsAlwaysEasy) {
    struct Case {
        const char* context;
        int stored;
        BotDifficulty expected;
    };
    // A stored number outside the range goes to the nearest end: 7 becomes Master, which is 4, and
    // -2 becomes Easy. Practice disregards the number, so 3 gives Easy there and Expert in an
    // offline match.
    const Case cases[] = {
        {"offline", 7, BotDifficulty::Master}, {"offline", 4, BotDifficulty::Master},
        {"offline", 3, BotDifficulty::Expert}, {"offline", -2, BotDifficulty::Easy},
        {"offline", 2, BotDifficulty::Hard},   {"practice", 3, BotDifficulty::Easy},
        {"practice", 9, BotDifficulty::Easy},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LocalMatchSetup::FromContext(c.context).Difficulty(c.stored), c.expected)
            << c.context << " " << c.stored;
    }
}

TEST(LocalMatchSetupTest, SeatsByContext) {
    struct Case {
        const char* context;
        PlayerColor color;
        BotDifficulty difficulty;
        const char* userId;
        const char* username;
        int team;
        bool bot;
    };
    // The difficulty shows only in the offline bot's name, NORMAL BOT against EXPERT BOT, while
    // its user id stays the same. Practice shares both user ids with offline. In local neither
    // seat is a bot.
    const Case cases[] = {
        {"offline", PlayerColor::Red, BotDifficulty::Normal, "offline-local", "YOU", 0, false},
        {"offline", PlayerColor::Yellow, BotDifficulty::Normal, "offline-bot", "NORMAL BOT", 1,
         true},
        {"offline", PlayerColor::Yellow, BotDifficulty::Expert, "offline-bot", "EXPERT BOT", 1,
         true},
        {"local", PlayerColor::Red, BotDifficulty::Normal, "local-player-1", "PLAYER 1", 0, false},
        {"local", PlayerColor::Yellow, BotDifficulty::Normal, "local-player-2", "PLAYER 2", 1,
         false},
        {"practice", PlayerColor::Red, BotDifficulty::Easy, "offline-local", "YOU", 0, false},
        {"practice", PlayerColor::Yellow, BotDifficulty::Easy, "offline-bot", "PRACTICE BOT", 1,
         true},
    };
    for (const Case& c : cases) {
        const LocalSeat seat =
            SeatFor(LocalMatchSetup::FromContext(c.context), c.color, c.difficulty);
        EXPECT_EQ(seat.UserId, c.userId);
        EXPECT_EQ(seat.Username, c.username);
        EXPECT_EQ(seat.Team, c.team);
        EXPECT_EQ(seat.BotControlled, c.bot) << c.context;
    }
}

TEST(LocalMatchSetupTest, BotLabels) {
    EXPECT_EQ(BotLabel(BotDifficulty::Easy), "EASY BOT");
    EXPECT_EQ(BotLabel(BotDifficulty::Normal), "NORMAL BOT");
    EXPECT_EQ(BotLabel(BotDifficulty::Hard), "HARD BOT");
    EXPECT_EQ(BotLabel(BotDifficulty::Expert), "EXPERT BOT");
    EXPECT_EQ(BotLabel(BotDifficulty::Master), "MASTER BOT");
}

TEST(LocalMatchTextsTest, TurnStatusTexts) {
    struct Case {
        const char* context;
        PlayerColor color;
        const char* text;
    };
    // Every row is asked with Hard, so HARD BOT shows that the offline bot's turn uses the
    // difficulty label, while the practice and local rows ignore it.
    const Case cases[] = {
        {"offline", PlayerColor::Red, "YOUR TURN"},
        {"offline", PlayerColor::Yellow, "HARD BOT"},
        {"practice", PlayerColor::Red, "PRACTICE - YOUR TURN"},
        {"practice", PlayerColor::Yellow, "PRACTICE BOT"},
        {"local", PlayerColor::Red, "PLAYER 1 TURN"},
        {"local", PlayerColor::Yellow, "PLAYER 2 TURN"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            TurnStatusText(LocalMatchSetup::FromContext(c.context), c.color, BotDifficulty::Hard),
            c.text);
    }
}

TEST(LocalMatchTextsTest, EveryResultRow) {
    struct Case {
        const char* context;
        PlayerColor winner;
        const char* status;
        const char* panel;
    };
    // In offline and practice the result is told from Red's side, so a win for Yellow reads as a
    // defeat. In local both colours are people, and the text names the winner instead. Practice
    // shares offline's status but has its own panel.
    const Case cases[] = {
        {"local", PlayerColor::Red, "PLAYER 1 WINS", "PLAYER 1\nWINS"},
        {"local", PlayerColor::Yellow, "PLAYER 2 WINS", "PLAYER 2\nWINS"},
        {"offline", PlayerColor::Red, "VICTORY", "VICTORY\nOFFLINE MATCH"},
        {"offline", PlayerColor::Yellow, "DEFEAT", "DEFEAT\nTRY AGAIN"},
        {"practice", PlayerColor::Red, "VICTORY", "PRACTICE COMPLETE\nNO RANKED REWARD"},
        {"practice", PlayerColor::Yellow, "DEFEAT", "PRACTICE\nTRY AGAIN"},
    };
    for (const Case& c : cases) {
        const ResultTexts texts = ResultTextsFor(LocalMatchSetup::FromContext(c.context), c.winner);
        EXPECT_EQ(texts.Status, c.status);
        EXPECT_EQ(texts.Panel, c.panel);
    }
}

}  // namespace
}  // namespace velmora::presentation
