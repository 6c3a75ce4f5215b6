/*
 * Runs coroutine tasks on a headless engine and checks when they resume and what they return or
 * throw. Calling a task function runs its body at once, up to the first wait that has to suspend;
 * from then on only the frames a test steps through move it forward. The small coroutines report
 * through references to the test's locals, so those locals must outlive the task. Work finished on
 * another thread reaches a waiting task through the engine's loop, which is why tests join the
 * thread first and run a frame after.
 */
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

#include "engine/headless/headless_app.hpp"
#include "engine/log_capture.hpp"
#include "engine/tasks/awaitables.hpp"
#include "engine/tasks/completion.hpp"

namespace velmora::engine {
namespace {

class TaskTest : public ::testing::Test {
  protected:
    HeadlessApp app{64, 64};
    // Must stay declared after app: members are initialised in declaration order, and this
    // reference comes from app.
    Engine& engine = app.GetEngine();
};

Task<> MarkAfterGameSeconds(double seconds, bool& done) {
    co_await WaitSeconds(seconds);
    done = true;
}

Task<> MarkAfterRealSeconds(double seconds, bool& done) {
    co_await WaitRealSeconds(seconds);
    done = true;
}

TEST_F(TaskTest, GameTimeWaitsStandStillAtScaleZeroWhileRealTimeWaitsGoOn) {
    bool gameDone = false;
    bool realDone = false;
    // The scale is set before both waits start, so no game time passes between the spawn and the
    // first frame.
    engine.GetTime().SetTimeScale(0);
    engine.Spawn(MarkAfterGameSeconds(0.5, gameDone));
    engine.Spawn(MarkAfterRealSeconds(0.5, realDone));
    app.RunFor(1.0);
    EXPECT_TRUE(realDone);
    EXPECT_FALSE(gameDone);
    EXPECT_EQ(engine.GetTime().GameDelta(), 0.0f);

    engine.GetTime().SetTimeScale(1);
    // The second spent at scale zero counted for nothing: 0.4 is still short of the 0.5 wait, and
    // 0.4 + 0.2 = 0.6 passes it.
    app.RunFor(0.4);
    EXPECT_FALSE(gameDone);
    app.RunFor(0.2);
    EXPECT_TRUE(gameDone);
}

TEST_F(TaskTest, PauseStopsGameTimeAndHalfScaleHalvesIt) {
    bool done = false;
    engine.Spawn(MarkAfterGameSeconds(1.0, done));
    engine.GetTime().SetPaused(true);
    app.RunFor(2.0);
    EXPECT_FALSE(done);
    engine.GetTime().SetPaused(false);
    engine.GetTime().SetTimeScale(0.5f);
    // At half scale 1.9 real seconds give 0.95 game seconds, just short of 1.0; the next 0.2 bring
    // the sum to 1.05. The two paused seconds add nothing.
    app.RunFor(1.9);
    EXPECT_FALSE(done);
    app.RunFor(0.2);
    EXPECT_TRUE(done);
}

Task<int> FailAfterAFrame() {
    co_await NextFrame();
    throw std::runtime_error("server said no");
}

Task<> AwaitFailure(std::string& caught) {
    try {
        // The inner task fails a frame later, while this one is suspended, so the exception has to
        // be rethrown here by the co_await for the catch to see it.
        co_await FailAfterAFrame();
    } catch (const std::exception& e) {
        caught = e.what();
    }
}

TEST_F(TaskTest, AnExceptionInAnAwaitedTaskReachesTheAwaiter) {
    std::string caught;
    LogCapture log;
    engine.Spawn(AwaitFailure(caught));
    app.Frames(2);
    EXPECT_EQ(caught, "server said no");
    // A failure handed to an awaiter counts as handled and must not be logged as well.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(TaskTest, AFailureNobodyAwaitsIsLogged) {
    LogCapture log;
    engine.Spawn(FailAfterAFrame());
    app.Frames(2);
    EXPECT_TRUE(log.Contains(spdlog::level::err, "server said no"));
    // A spawned task leaves the scheduler even when it ends by throwing.
    EXPECT_EQ(engine.GetScheduler().SpawnedCount(), 0u);
}

Task<int> Add(int a, int b) {
    co_await NextFrame();
    co_return a + b;
}

Task<int> Chain(int& frames) {
    int first = co_await Add(1, 2);
    ++frames;
    // This second Add starts in the frame that resumed the first, so its own NextFrame waits for
    // the frame after. That is why each step of the chain costs one frame.
    int second = co_await Add(first, 10);
    ++frames;
    co_return second;
}

TEST_F(TaskTest, AwaitedTasksPassResultsAndResumeOnLaterFrames) {
    int frames = 0;
    Task<int> task = Chain(frames);
    EXPECT_FALSE(task.IsDone());
    app.Frame();
    EXPECT_EQ(frames, 1);
    app.Frame();
    ASSERT_TRUE(task.IsDone());
    // 1 + 2 = 3 comes back from the first Add and goes into the second: 3 + 10 = 13.
    EXPECT_EQ(task.Result(), 13);
}

TEST_F(TaskTest, ConditionWaitsResumeOnTheFrameTheConditionHolds) {
    bool flag = false;
    bool resumed = false;
    // The captures live in this lambda object and not in the coroutine's frame, so waiter must
    // stay alive until the task has finished.
    auto waiter = [&]() -> Task<> {
        auto raised = WaitUntil([&] { return flag; });
        co_await raised;
        resumed = true;
    };
    engine.Spawn(waiter());
    app.Frames(3);
    EXPECT_FALSE(resumed);
    flag = true;
    app.Frame();
    EXPECT_TRUE(resumed);
}

Task<> WaitOnFailingCondition(int& frames, std::string& caught) {
    try {
        auto failing = WaitUntil([&frames] {
            // The counter goes up on each evaluation: the first two return false and the third
            // throws. The exception must come out of the co_await below, not out of the frame loop
            // that evaluates the condition.
            if (++frames == 3) throw std::runtime_error("state gone");
            return false;
        });
        co_await failing;
    } catch (const std::exception& e) {
        caught = e.what();
    }
}

TEST_F(TaskTest, AConditionThatThrowsEndsItsWaitWithTheException) {
    int frames = 0;
    std::string caught;
    engine.Spawn(WaitOnFailingCondition(frames, caught));
    app.Frames(3);
    EXPECT_EQ(caught, "state gone");
}

// The form the guide prescribes for a condition that owns what it captures: the awaiter is
// made outside the co_await expression (g++ 12 destroys owning temporaries written inside
// one twice; ASan catches the difference).
Task<> WaitOnSharedFlag(std::shared_ptr<bool> flag) {
    auto raised = WaitUntil([flag] { return *flag; });
    co_await raised;
}

TEST_F(TaskTest, AConditionOwningItsCaptureIsSafeWhenMadeOutsideTheAwait) {
    auto flag = std::make_shared<bool>(false);
    {
        // The inner scope destroys the task before the count is read, and with it the copies of
        // the pointer held by the parameter and the condition.
        Task<> task = WaitOnSharedFlag(flag);
        app.Frame();
        *flag = true;
        app.Frame();
        EXPECT_TRUE(task.IsDone());
    }
    // Only the test's own pointer may be left. A higher count would mean a leaked copy, a lower
    // one a copy released twice.
    EXPECT_EQ(flag.use_count(), 1);
}

Task<> CountUntilCancelled(CancellationToken token, int& ticks, bool& cancelled) {
    try {
        while (true) {
            // The token goes into each new wait, so a cancel ends whichever one is pending; the
            // exception then leaves the endless loop, which has no other exit.
            co_await WaitRealSeconds(1.0, token);
            ++ticks;
        }
    } catch (const OperationCanceled&) {
        cancelled = true;
    }
}

TEST_F(TaskTest, CancellingATokenEndsItsWaitWithOperationCanceled) {
    CancellationSource source;
    int ticks = 0;
    bool cancelled = false;
    engine.Spawn(CountUntilCancelled(source.Token(), ticks, cancelled));
    // The waits end at 1.0 and 2.0 seconds, giving two ticks; the third is half over when the
    // token is cancelled and must not count.
    app.RunFor(2.5, 0.25);
    EXPECT_EQ(ticks, 2);
    source.Cancel();
    app.Frame();
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(engine.GetScheduler().SpawnedCount(), 0u);
}

TEST_F(TaskTest, DestroyingAnUnfinishedTaskCancelsItAndWhatItAwaits) {
    bool finished = false;
    {
        // Held here instead of spawned, so the end of the scope destroys it while its wait is
        // still pending.
        Task<> task = MarkAfterGameSeconds(0.1, finished);
        app.Frame();
    }
    // Runs well past the 0.1 second wait: if the wait had outlived its task, finished would be set
    // by now.
    app.RunFor(0.5);
    EXPECT_FALSE(finished);
}

Task<int> AwaitOtherThread(std::thread& worker, std::shared_future<void> go) {
    Completion<int> completion;
    worker = std::thread([completer = completion.GetCompleter(), go] {
        // Holds the result back until the test opens the gate, which it does only after the
        // coroutine has suspended, so the value cannot arrive before the await.
        go.wait();
        completer.SetValue(42);
    });
    int value = co_await completion;
    co_return value;
}

TEST_F(TaskTest, ACompletionPostedFromAnotherThreadResumesOnTheMainLoop) {
    std::thread worker;
    std::promise<void> go;
    Task<int> task = AwaitOtherThread(worker, go.get_future().share());
    go.set_value();  // the task is suspended now; the worker completes it
    worker.join();
    EXPECT_FALSE(task.IsDone());  // posted to the loop, not yet run
    app.Frame();
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result(), 42);
}

// A reader thread posts an answer and then a message that follows it. The answer's
// awaiter resumes in the same frame as the message, before anything the message asked for
// at the end of the frame (a scene load) can destroy the awaiter.
TEST_F(TaskTest, AnAwaiterResumedByPostedWorkRunsInTheSameFrame) {
    Completion<int> answer;
    int seen = 0;
    auto awaiter = [](Completion<int>& c, int& out) -> Task<> { out = co_await c; };
    Task<> task = awaiter(answer, seen);
    bool messageRan = false;
    engine.Post([c = answer.GetCompleter()] { c.SetValue(7); });
    engine.Post([&] { messageRan = true; });
    app.Frame();
    EXPECT_TRUE(messageRan);
    EXPECT_TRUE(task.IsDone());
    EXPECT_EQ(seen, 7);
}

Task<> AwaitFailedCompletion(std::string& caught) {
    Completion<void> completion;
    // The error is stored before this temporary completer goes away, so the awaiter gets "timed
    // out" and not the error for an abandoned completion.
    completion.GetCompleter().SetError(std::make_exception_ptr(std::runtime_error("timed out")));
    try {
        co_await completion;
    } catch (const std::exception& e) {
        caught = e.what();
    }
}

TEST_F(TaskTest, ACompletionCarriesAnErrorToTheAwaiter) {
    std::string caught;
    engine.Spawn(AwaitFailedCompletion(caught));
    // No frame has run: the completion had already failed when it was awaited, so the task went
    // through to its catch inside the call.
    EXPECT_EQ(caught, "timed out");
}

Task<> AwaitDroppedCompletion(std::string& caught) {
    Completion<int> completion;
    // The thread holds the only completer, and its copy is gone once join returns, so nothing is
    // left that could complete the wait.
    std::thread([completer = completion.GetCompleter()] {
    }).join();  // the work ends without a result
    try {
        co_await completion;
    } catch (const std::exception& e) {
        caught = e.what();
    }
}

TEST_F(TaskTest, ACompletionWhoseCompletersAreAllGoneFailsInsteadOfHanging) {
    std::string caught;
    engine.Spawn(AwaitDroppedCompletion(caught));
    EXPECT_EQ(caught, "The operation was abandoned.");
}

Task<> AwaitCancellable(Completion<int>& completion, CancellationToken token,
                        std::string& outcome) {
    try {
        int value = co_await completion.WithCancellation(token);
        outcome = std::to_string(value);
    } catch (const OperationCanceled&) {
        outcome = "canceled";
    }
}

TEST_F(TaskTest, ACancelledTokenEndsTheWaitForACompletionAndItsLateResultIsDropped) {
    struct Case {
        bool cancel;
        const char* outcome;
    };
    for (Case c : {Case{true, "canceled"}, Case{false, "7"}}) {
        Completion<int> completion;
        // Kept alive through the whole case, so the wait cannot end as abandoned instead of with
        // the expected outcome.
        Completer<int> completer = completion.GetCompleter();
        CancellationSource source;
        std::string outcome;
        engine.Spawn(AwaitCancellable(completion, source.Token(), outcome));
        app.Frame();
        if (c.cancel) {
            source.Cancel();
            app.Frame();
        }
        // In the cancelled case the 7 comes after the wait has ended and must leave "canceled" in
        // place; in the other case it is the result awaited.
        std::thread([completer] { completer.SetValue(7); }).join();
        app.Frames(2);
        EXPECT_EQ(outcome, c.outcome);
    }
}

TEST_F(TaskTest, PostedWorkFromAnotherThreadRunsOnTheLoopThread) {
    std::thread::id ranOn;
    std::thread worker([&] { engine.Post([&] { ranOn = std::this_thread::get_id(); }); });
    // Joining first makes sure the work is queued before the frame that should run it.
    worker.join();
    app.Frame();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// Two headless clients of one test share a thread: each frame binds its own engine, so a
// wait started during one engine's frame follows that engine's clock only.
TEST(EngineBindingTest, TwoEnginesTakeTurnsOnOneThread) {
    HeadlessApp first{32, 32};
    HeadlessApp second{32, 32};
    bool firstDone = false;
    bool secondDone = false;
    {
        // The task body starts inside the call below, so its engine must be current by then.
        // Leaving the scope makes the second engine, constructed last, current again.
        Engine::Binding binding(first.GetEngine());
        first.GetEngine().Spawn(MarkAfterGameSeconds(1.0, firstDone));
        EXPECT_EQ(&Engine::Current(), &first.GetEngine());
    }
    EXPECT_EQ(&Engine::Current(), &second.GetEngine());
    second.GetEngine().Spawn(MarkAfterGameSeconds(1.0, secondDone));

    // Only the second clock advances, so its 1.0 second wait ends while the first engine's stays
    // pending until that engine runs.
    second.RunFor(1.5);
    EXPECT_TRUE(secondDone);
    EXPECT_FALSE(firstDone);
    first.RunFor(1.5);
    EXPECT_TRUE(firstDone);
}

}  // namespace
}  // namespace velmora::engine
