#pragma once

#include <cstdint>
#include <exception>
#include <functional>

#include "engine/tasks/scheduler.hpp"

namespace velmora::engine {

namespace detail {

// Common part of the scheduler's awaitables: suspend on the current scheduler, and on
// resumption report a cancelled token as OperationCanceled.
template <class Derived>
struct SchedulerAwaiter : WaitNode {
    bool await_ready() const {
        return token.IsCancellationRequested() || static_cast<const Derived*>(this)->Ready();
    }
    void await_suspend(std::coroutine_handle<> handle) {
        waiting = handle;
        Scheduler& scheduler = Scheduler::Current();
        static_cast<Derived*>(this)->Arm(scheduler);
        scheduler.Suspend(*this);
    }
    void await_resume() const {
        if (canceled || token.IsCancellationRequested()) throw OperationCanceled();
    }
};

struct NextFrameAwaiter : SchedulerAwaiter<NextFrameAwaiter> {
    std::uint64_t frame = 0;
    bool Ready() const { return false; }
    void Arm(const Scheduler& scheduler) { frame = scheduler.Frame(); }
    bool IsDue(const Scheduler& scheduler) const override { return scheduler.Frame() > frame; }
    double SecondsUntilDue(const Scheduler&) const override { return 0; }
};

struct GameSecondsAwaiter : SchedulerAwaiter<GameSecondsAwaiter> {
    double seconds = 0;
    double deadline = 0;
    bool Ready() const { return false; }
    void Arm(const Scheduler& scheduler) { deadline = scheduler.GetTime().GameTime() + seconds; }
    bool IsDue(const Scheduler& scheduler) const override {
        return scheduler.GetTime().GameTime() >= deadline;
    }
    double SecondsUntilDue(const Scheduler& scheduler) const override {
        const Time& time = scheduler.GetTime();
        if (time.Paused() || time.TimeScale() <= 0) return Never;
        return (deadline - time.GameTime()) / time.TimeScale();
    }
};

struct RealSecondsAwaiter : SchedulerAwaiter<RealSecondsAwaiter> {
    double seconds = 0;
    double deadline = 0;
    bool Ready() const { return false; }
    void Arm(const Scheduler& scheduler) { deadline = scheduler.GetTime().RealTime() + seconds; }
    bool IsDue(const Scheduler& scheduler) const override {
        return scheduler.GetTime().RealTime() >= deadline;
    }
    double SecondsUntilDue(const Scheduler& scheduler) const override {
        return deadline - scheduler.GetTime().RealTime();
    }
};

// A condition that throws ends the wait with its exception.
struct ConditionAwaiter : SchedulerAwaiter<ConditionAwaiter> {
    std::function<bool()> condition;
    mutable std::exception_ptr failure;
    bool Ready() const { return Check(); }
    void Arm(const Scheduler&) {}
    bool IsDue(const Scheduler&) const override { return Check(); }
    void await_resume() const {
        if (failure) std::rethrow_exception(failure);
        SchedulerAwaiter<ConditionAwaiter>::await_resume();
    }
    bool Check() const {
        try {
            return condition();
        } catch (...) {
            failure = std::current_exception();
            return true;
        }
    }
};

}  // namespace detail

// Resumes on the next frame's coroutine step.
inline detail::NextFrameAwaiter NextFrame(CancellationToken token = {}) {
    detail::NextFrameAwaiter awaiter;
    awaiter.token = std::move(token);
    return awaiter;
}

// Resumes on the first frame at which `seconds` of game time have passed; with the game
// paused or at time scale 0 it waits on.
inline detail::GameSecondsAwaiter WaitSeconds(double seconds, CancellationToken token = {}) {
    detail::GameSecondsAwaiter awaiter;
    awaiter.seconds = seconds;
    awaiter.token = std::move(token);
    return awaiter;
}

// Resumes once `seconds` of real time have passed, whatever the time scale.
inline detail::RealSecondsAwaiter WaitRealSeconds(double seconds, CancellationToken token = {}) {
    detail::RealSecondsAwaiter awaiter;
    awaiter.seconds = seconds;
    awaiter.token = std::move(token);
    return awaiter;
}

// Resumes at once when the condition holds, else on the first frame at which it holds.
inline detail::ConditionAwaiter WaitUntil(std::function<bool()> condition,
                                          CancellationToken token = {}) {
    detail::ConditionAwaiter awaiter;
    awaiter.condition = std::move(condition);
    awaiter.token = std::move(token);
    return awaiter;
}

}  // namespace velmora::engine
