/*
 * Passes every time in by hand, in seconds, so countdown, pause and resume are checked without
 * waiting.
 */
#include "core/turn_clock.hpp"

#include <gtest/gtest.h>

namespace velmora::core {
namespace {

TEST(TurnClockTest, APauseKeepsTheSecondsLeftUntilTheResume) {
    TurnClock clock;
    clock.Start(100, 15);
    EXPECT_DOUBLE_EQ(clock.Remaining(104), 11);
    clock.Pause(104);
    clock.Pause(106);  // a second pause keeps the first one's seconds
    EXPECT_DOUBLE_EQ(clock.Remaining(200), 11);
    // While paused the deadline slides with the time asked about: 200 + 11 left = 211.
    EXPECT_DOUBLE_EQ(clock.Deadline(200), 211);
    clock.Resume(200);
    clock.Resume(203);  // so does a second resume
    EXPECT_DOUBLE_EQ(clock.Remaining(205), 6);
    // The deadline of 211 is long past, and the result stops at zero instead of going negative.
    EXPECT_DOUBLE_EQ(clock.Remaining(300), 0);
}

TEST(TurnClockTest, ATurnStartedWhilePausedWaitsWithItsWholeTime) {
    TurnClock clock;
    clock.Start(0, 15);
    clock.Pause(3);
    clock.Start(50, 30);
    EXPECT_TRUE(clock.Paused());
    EXPECT_DOUBLE_EQ(clock.Remaining(90), 30);
    clock.Resume(90);
    // Counted from the resume at 90, not the start at 50: 30 - 10 = 20.
    EXPECT_DOUBLE_EQ(clock.Remaining(100), 20);
}

}  // namespace
}  // namespace velmora::core
