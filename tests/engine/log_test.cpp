/*
 * Checks that a LogCapture collects lines logged during its lifetime, from other threads too, and
 * that captures can nest.
 */
#include "engine/log.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "engine/log_capture.hpp"

namespace velmora::engine {
namespace {

TEST(LogCaptureTest, CollectsLinesOfEveryThreadWhileItLives) {
    Log().warn("before any capture");
    LogCapture outer;
    {
        LogCapture inner;
        std::thread([] { Log().warn("Reconnect attempt failed: {}", "socket closed"); }).join();
        Log().error("Velmora startup failed: {}", "no network");
        EXPECT_TRUE(inner.Contains(spdlog::level::warn, "Reconnect attempt failed: socket closed"));
        EXPECT_TRUE(inner.Contains(spdlog::level::err, "Velmora startup failed: no network"));
        EXPECT_FALSE(inner.Contains(spdlog::level::warn, "Velmora startup failed"));
    }
    Log().info("after the inner capture");
    // The outer capture also has the two lines logged while the inner one lived, plus the last;
    // the line logged before it is absent.
    EXPECT_EQ(outer.Lines().size(), 3u);
    EXPECT_FALSE(outer.Contains(spdlog::level::warn, "before any capture"));
}

}  // namespace
}  // namespace velmora::engine
