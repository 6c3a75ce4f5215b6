#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <variant>

#include "engine/tasks/scheduler.hpp"

namespace velmora::engine {

namespace detail {

template <class T>
using CompletionValue = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <class T>
struct CompletionState {
    std::mutex mutex;
    std::optional<CompletionValue<T>> value;
    std::exception_ptr error;
    bool done = false;
    std::coroutine_handle<> waiting;
    // Set while a cancellable await also sits on the scheduler (main thread only).
    WaitNode* cancelWait = nullptr;
    std::shared_ptr<MainThreadQueue> queue;

    // Under the lock: the result is in; hand the waiting coroutine to the main loop.
    void Finish(std::unique_lock<std::mutex>& lock, const std::shared_ptr<CompletionState>& self) {
        done = true;
        bool hasWaiter = static_cast<bool>(waiting);
        lock.unlock();
        if (!hasWaiter) return;
        queue->Post([self] {
            std::coroutine_handle<> handle;
            WaitNode* cancelWait = nullptr;
            {
                std::lock_guard guard(self->mutex);
                handle = std::exchange(self->waiting, {});
                cancelWait = std::exchange(self->cancelWait, nullptr);
            }
            if (cancelWait) cancelWait->Unlink();
            if (handle) handle.resume();
        });
    }
};

// Waits for the result; with a token that can be cancelled it also sits on the scheduler,
// whose frame scan ends the wait with OperationCanceled once the token is cancelled.
template <class T>
struct CompletionAwaiter : WaitNode {
    std::shared_ptr<CompletionState<T>> state;

    CompletionAwaiter(std::shared_ptr<CompletionState<T>> s, CancellationToken t)
        : state(std::move(s)) {
        token = std::move(t);
    }
    CompletionAwaiter(const CompletionAwaiter&) = delete;
    ~CompletionAwaiter() override {
        std::lock_guard lock(state->mutex);
        state->waiting = {};
        if (state->cancelWait == this) state->cancelWait = nullptr;
    }

    bool IsDue(const Scheduler&) const override { return false; }
    bool await_ready() {
        std::lock_guard lock(state->mutex);
        return state->done || token.IsCancellationRequested();
    }
    bool await_suspend(std::coroutine_handle<> handle) {
        std::lock_guard lock(state->mutex);
        if (state->done) return false;
        state->waiting = handle;
        if (token.CanBeCanceled()) {
            waiting = handle;
            state->cancelWait = this;
            Scheduler::Current().Suspend(*this);
        }
        return true;
    }
    T await_resume() {
        std::lock_guard lock(state->mutex);
        state->waiting = {};
        state->cancelWait = nullptr;
        if (!state->done) throw OperationCanceled();
        if (state->error) std::rethrow_exception(state->error);
        if constexpr (!std::is_void_v<T>) return std::move(*state->value);
    }
};

// Owned by the Completers of one Completion: when the last of them is gone without a
// result (its work was dropped, its thread shut down), the awaiter gets an error instead
// of waiting forever.
template <class T>
struct CompletionWriter {
    std::shared_ptr<CompletionState<T>> state;
    ~CompletionWriter() {
        std::unique_lock lock(state->mutex);
        if (state->done) return;
        state->error = std::make_exception_ptr(std::runtime_error("The operation was abandoned."));
        state->Finish(lock, state);
    }
};

}  // namespace detail

// The writing end of a Completion; copyable and usable from any thread. The first
// SetValue or SetError wins; later calls are ignored.
template <class T>
class Completer {
  public:
    template <class... U>
    void SetValue(U&&... value) const {
        auto& state = writer_->state;
        std::unique_lock lock(state->mutex);
        if (state->done) return;
        state->value.emplace(std::forward<U>(value)...);
        state->Finish(lock, state);
    }
    void SetError(std::exception_ptr error) const {
        auto& state = writer_->state;
        std::unique_lock lock(state->mutex);
        if (state->done) return;
        state->error = std::move(error);
        state->Finish(lock, state);
    }

  private:
    template <class>
    friend class Completion;
    explicit Completer(std::shared_ptr<detail::CompletionWriter<T>> writer)
        : writer_(std::move(writer)) {}
    std::shared_ptr<detail::CompletionWriter<T>> writer_;
};

// A result that another thread delivers, awaited on the main loop:
//   Completion<int> done;
//   std::thread([c = done.GetCompleter()] { c.SetValue(42); }).detach();
//   int answer = co_await done;   // resumes on the main loop
// Create it on the main thread while the engine runs; await it once.
template <class T>
class Completion {
  public:
    Completion() : state_(std::make_shared<detail::CompletionState<T>>()) {
        state_->queue = Scheduler::Current().Queue();
    }

    Completer<T> GetCompleter() {
        auto writer = writer_.lock();
        if (!writer) {
            writer = std::make_shared<detail::CompletionWriter<T>>();
            writer->state = state_;
            writer_ = writer;
        }
        return Completer<T>(std::move(writer));
    }

    // Destroying the awaiting coroutine before the result comes is safe: it is never resumed.
    detail::CompletionAwaiter<T> operator co_await() { return {state_, {}}; }
    // As co_await, but a cancelled token ends the wait with OperationCanceled (the work
    // itself goes on; its result is dropped). A result that arrives in the same frame as
    // the cancellation wins.
    detail::CompletionAwaiter<T> WithCancellation(CancellationToken token) {
        return {state_, std::move(token)};
    }

  private:
    std::shared_ptr<detail::CompletionState<T>> state_;
    std::weak_ptr<detail::CompletionWriter<T>> writer_;
};

}  // namespace velmora::engine
