#include <benchmark/benchmark.h>

#include <vector>

#include "engine/tasks/awaitables.hpp"
#include "engine/tasks/scheduler.hpp"

namespace velmora::engine {
namespace {

Task<> WaitFramesForever(long& resumes) {
    while (true) {
        co_await NextFrame();
        ++resumes;
    }
}

// One frame's coroutine step with 1000 tasks that each wait for the next frame: the cost
// per item is one wake-up, resumption and new suspension.
void BM_ResumeOnNextFrame(benchmark::State& state) {
    Time time;
    Scheduler scheduler(time);
    long resumes = 0;
    constexpr int tasks = 1000;
    for (int i = 0; i < tasks; ++i) scheduler.Spawn(WaitFramesForever(resumes));
    double now = 0;
    for (auto _ : state) {
        time.BeginFrame(now += 0.016);
        scheduler.RunDue();
    }
    state.SetItemsProcessed(resumes);
}
BENCHMARK(BM_ResumeOnNextFrame);

Task<int> Immediate(int value) {
    co_return value;
}

Task<int> AwaitImmediate(int value) {
    co_return co_await Immediate(value) + 1;
}

// Creating a task, awaiting a child that finishes at once, and reading the result.
void BM_CreateAndAwaitFinishedTask(benchmark::State& state) {
    Time time;
    Scheduler scheduler(time);
    int sum = 0;
    for (auto _ : state) {
        Task<int> task = AwaitImmediate(sum & 7);
        sum += task.Result();
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_CreateAndAwaitFinishedTask);

}  // namespace
}  // namespace velmora::engine
