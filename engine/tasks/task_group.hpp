#pragma once

#include <coroutine>
#include <vector>

#include "engine/tasks/task.hpp"

namespace velmora::engine {

// Owns tasks that run without anyone awaiting them. Finished tasks are released at once
// (a failure is logged); destroying the group, or CancelAll, destroys the unfinished ones.
class TaskGroup {
  public:
    TaskGroup() = default;
    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;
    ~TaskGroup() { CancelAll(); }

    template <class T>
    void Add(Task<T>&& task) {
        if (!task.Valid()) return;
        if (task.IsDone()) {
            task = Task<T>();
            return;
        }
        auto handle = task.Release();
        handle.promise().owner = this;
        running_.push_back({handle, &handle.promise()});
    }

    void CancelAll();
    std::size_t RunningCount() const { return running_.size(); }

  private:
    friend struct detail::TaskPromiseBase;
    struct Entry {
        std::coroutine_handle<> handle;
        detail::TaskPromiseBase* promise;
    };
    void Finished(std::coroutine_handle<> handle) noexcept;

    std::vector<Entry> running_;
};

}  // namespace velmora::engine
