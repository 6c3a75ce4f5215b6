#pragma once

#include <coroutine>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace velmora::engine {

class TaskGroup;

// The message of a captured exception, for logs and status lines.
std::string DescribeException(std::exception_ptr error);
void LogUnobservedFailure(std::exception_ptr error);

namespace detail {

struct TaskPromiseBase {
    std::coroutine_handle<> continuation;
    std::exception_ptr error;
    bool observed = false;
    TaskGroup* owner = nullptr;

    std::suspend_never initial_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
    // Called from the final suspension of a task owned by a group; destroys the frame.
    void FinishOwned(std::coroutine_handle<> self) noexcept;
};

struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <class Promise>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> self) noexcept {
        TaskPromiseBase& promise = self.promise();
        if (promise.continuation) return promise.continuation;
        if (promise.owner) promise.FinishOwned(self);
        return std::noop_coroutine();
    }
    void await_resume() noexcept {}
};

template <class T>
struct TaskPromise : TaskPromiseBase {
    std::optional<T> value;
    template <class U>
    void return_value(U&& result) {
        value.emplace(std::forward<U>(result));
    }
    T TakeResult() { return std::move(*value); }
};

template <>
struct TaskPromise<void> : TaskPromiseBase {
    void return_void() noexcept {}
    void TakeResult() {}
};

}  // namespace detail

// The coroutine type of the project: `Task<int> CountAsync() { co_await NextFrame(); co_return 1;
// }`.
//
// A task starts at once, on the calling thread, and runs until its first suspension.
// It resumes only on the main loop. The Task object owns the coroutine: destroying an
// unfinished task cancels it (its frame and everything it awaits is destroyed). To let a
// task run on without keeping it, hand it to Engine::Spawn or Component::StartTask.
// An exception leaves the task through co_await; a failure nobody observed is logged.
template <class T = void>
class [[nodiscard]] Task {
  public:
    struct promise_type : detail::TaskPromise<T> {
        Task get_return_object() {
            return Task(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        detail::FinalAwaiter final_suspend() noexcept { return {}; }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Task() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool IsDone() const { return handle_ && handle_.done(); }
    bool IsFaulted() const { return IsDone() && handle_.promise().error != nullptr; }

    // The result of a finished task; rethrows its exception.
    T Result() {
        if (!IsDone()) throw std::logic_error("Task::Result on an unfinished task");
        auto& promise = handle_.promise();
        promise.observed = true;
        if (promise.error) std::rethrow_exception(promise.error);
        return promise.TakeResult();
    }

    auto operator co_await() noexcept {
        struct Awaiter {
            Handle task;
            bool await_ready() const noexcept { return !task || task.done(); }
            void await_suspend(std::coroutine_handle<> awaiting) {
                if (task.promise().continuation)
                    throw std::logic_error("a task can be awaited once");
                task.promise().continuation = awaiting;
            }
            T await_resume() {
                if (!task) throw std::logic_error("awaiting an empty task");
                auto& promise = task.promise();
                promise.continuation = {};
                promise.observed = true;
                if (promise.error) std::rethrow_exception(promise.error);
                return promise.TakeResult();
            }
            Awaiter(Handle h) : task(h) {}
            Awaiter(const Awaiter&) = delete;
            // The awaiting coroutine destroyed while it waits: the task must not resume it.
            ~Awaiter() {
                if (task && !task.done()) task.promise().continuation = {};
            }
        };
        return Awaiter(handle_);
    }

  private:
    friend class TaskGroup;
    explicit Task(Handle handle) : handle_(handle) {}

    void Reset() {
        if (!handle_) return;
        auto& promise = handle_.promise();
        if (handle_.done() && promise.error && !promise.observed)
            LogUnobservedFailure(promise.error);
        handle_.destroy();
        handle_ = {};
    }
    Handle Release() { return std::exchange(handle_, {}); }

    Handle handle_;
};

}  // namespace velmora::engine
