#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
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
    std::shared_ptr<MainThreadQueue> queue;

    // Under the lock: the result is in; hand the waiting coroutine to the main loop.
    void Finish(std::unique_lock<std::mutex>& lock, const std::shared_ptr<CompletionState>& self) {
        done = true;
        bool hasWaiter = static_cast<bool>(waiting);
        lock.unlock();
        if (!hasWaiter) return;
        queue->Post([self] {
            std::coroutine_handle<> handle;
            {
                std::lock_guard guard(self->mutex);
                handle = std::exchange(self->waiting, {});
            }
            if (handle) handle.resume();
        });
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
        std::unique_lock lock(state_->mutex);
        if (state_->done) return;
        state_->value.emplace(std::forward<U>(value)...);
        state_->Finish(lock, state_);
    }
    void SetError(std::exception_ptr error) const {
        std::unique_lock lock(state_->mutex);
        if (state_->done) return;
        state_->error = std::move(error);
        state_->Finish(lock, state_);
    }

  private:
    template <class>
    friend class Completion;
    explicit Completer(std::shared_ptr<detail::CompletionState<T>> state)
        : state_(std::move(state)) {}
    std::shared_ptr<detail::CompletionState<T>> state_;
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

    Completer<T> GetCompleter() const { return Completer<T>(state_); }

    auto operator co_await() {
        struct Awaiter {
            std::shared_ptr<detail::CompletionState<T>> state;
            bool await_ready() {
                std::lock_guard lock(state->mutex);
                return state->done;
            }
            bool await_suspend(std::coroutine_handle<> handle) {
                std::lock_guard lock(state->mutex);
                if (state->done) return false;
                state->waiting = handle;
                return true;
            }
            T await_resume() {
                std::lock_guard lock(state->mutex);
                if (state->error) std::rethrow_exception(state->error);
                if constexpr (!std::is_void_v<T>) return std::move(*state->value);
            }
            // The awaiting coroutine destroyed before the result came: never resume it.
            ~Awaiter() {
                if (!state) return;
                std::lock_guard lock(state->mutex);
                state->waiting = {};
            }
        };
        return Awaiter{state_};
    }

  private:
    std::shared_ptr<detail::CompletionState<T>> state_;
};

}  // namespace velmora::engine
