#include <SDL.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/engine.hpp"
#include "engine/input/pointer_handlers.hpp"
#include "engine/sdl/sdl_backend.hpp"
#include "engine/tasks/awaitables.hpp"
#include "engine/tasks/completion.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/widgets.hpp"

namespace velmora::engine {
namespace {

// A loop at rest on the dummy video driver, with no cap on its rest: only the event, post
// or due wait under test can end it. A watchdog ends it otherwise and says so.
class LoopRestTest : public ::testing::Test {
  protected:
    static EngineOptions Options() {
        EngineOptions options;
        options.vsyncInterval = 0;
        options.maxRestSeconds = 1e6;
        return options;
    }

    LoopRestTest()
        : engine(std::make_unique<SdlBackend>(
                     SdlWindowOptions{.title = "rest", .width = 200, .height = 200}),
                 Options()) {
        widgets::MakeCanvas(engine, "Canvas", 0);
    }
    ~LoopRestTest() override {
        {
            std::lock_guard lock(mutex);
            finished = true;
        }
        changed.notify_all();
        if (watchdog.joinable()) watchdog.join();
    }

    // Runs frames until `done` holds; returns how many ran after the loop first rested.
    int FramesAfterRestUntil(const std::function<bool()>& done) {
        int afterRest = -1;
        for (int i = 0; i < 20 && !done(); ++i) {
            engine.RunFrame();
            if (afterRest >= 0 || engine.AtRest()) ++afterRest;
        }
        return afterRest;
    }

    // From another thread, a moment later (by then the loop is at rest): `act`; much
    // later, if the loop still sleeps, the watchdog wakes it.
    void Later(std::function<void()> act) {
        watchdog = std::thread([this, act = std::move(act)] {
            std::unique_lock lock(mutex);
            if (!changed.wait_for(lock, std::chrono::milliseconds(200),
                                  [this] { return finished; }))
                act();
            if (!changed.wait_for(lock, std::chrono::seconds(20), [this] { return finished; })) {
                watchdogFired = true;
                engine.Post([] {});
            }
        });
    }

    Engine engine;
    std::thread watchdog;
    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false;
    bool watchdogFired = false;
};

struct ClickCounter : Component, PointerDownHandler {
    int downs = 0;
    void OnPointerDown(const PointerEvent&) override { ++downs; }
};

TEST_F(LoopRestTest, WakesForInputAndHandlesItInTheNextFrame) {
    Image& target =
        widgets::MakeImage(engine.CanvasesInOrder()[0]->GetNode(), "Target", {1, 1, 1, 1});
    target.GetNode().Rect().Stretch();
    auto& counter = target.GetNode().AddComponent<ClickCounter>();
    Later([] {
        SDL_Event down{};
        down.type = SDL_MOUSEBUTTONDOWN;
        down.button.button = SDL_BUTTON_LEFT;
        down.button.x = 100;
        down.button.y = 100;
        SDL_PushEvent(&down);
    });
    // The resting frame's wait ends with the press; the next frame delivers it.
    EXPECT_LE(FramesAfterRestUntil([&] { return counter.downs > 0; }), 1);
    EXPECT_EQ(counter.downs, 1);
    EXPECT_FALSE(watchdogFired);
}

Task<> SetAfter(double seconds, bool& done) {
    co_await WaitRealSeconds(seconds);
    done = true;
}

TEST_F(LoopRestTest, WakesForADueTimer) {
    bool done = false;
    engine.Spawn(SetAfter(0.05, done));
    Later([] {});
    // The rest ends at the due time; a wake a millisecond early rests once more.
    EXPECT_LE(FramesAfterRestUntil([&] { return done; }), 2);
    EXPECT_TRUE(done);
    EXPECT_FALSE(watchdogFired);
}

Task<> AwaitAnswer(Completion<int>& answer, int& got) {
    got = co_await answer;
}

TEST_F(LoopRestTest, WakesForACrossThreadCompletion) {
    Completion<int> answer;
    int got = 0;
    engine.Spawn(AwaitAnswer(answer, got));
    Later([completer = answer.GetCompleter()] { completer.SetValue(7); });
    EXPECT_LE(FramesAfterRestUntil([&] { return got != 0; }), 1);
    EXPECT_EQ(got, 7);
    EXPECT_FALSE(watchdogFired);
}

}  // namespace
}  // namespace velmora::engine
