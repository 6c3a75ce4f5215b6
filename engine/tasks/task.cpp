/*
 * Ends the tasks a group owns and logs their failures. A finishing task arrives from its final
 * suspension through FinishOwned, and Finished then destroys its frame; CancelAll destroys frames
 * still suspended midway.
 */
#include "engine/tasks/task.hpp"

#include <algorithm>

#include "engine/log.hpp"
#include "engine/tasks/task_group.hpp"

namespace velmora::engine {

std::string DescribeException(std::exception_ptr error) {
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

void LogUnobservedFailure(std::exception_ptr error) {
    Log().error("Unobserved task failure: {}", DescribeException(error));
}

void detail::TaskPromiseBase::FinishOwned(std::coroutine_handle<> self) noexcept {
    owner->Finished(self);
}

void TaskGroup::Finished(std::coroutine_handle<> handle) noexcept {
    auto it = std::find_if(running_.begin(), running_.end(),
                           [&](const Entry& entry) { return entry.handle == handle; });
    if (it == running_.end()) return;
    // Copied and erased before the destroy below, since destructors in the frame may change
    // running_ and invalidate the iterator.
    Entry entry = *it;
    running_.erase(it);
    // The promise lives inside the frame, so its error must be read before destroy.
    if (entry.promise->error) LogUnobservedFailure(entry.promise->error);
    entry.handle.destroy();
}

void TaskGroup::CancelAll() {
    // Destroying a frame can finish or add other tasks of this group; repeat until empty.
    while (!running_.empty()) {
        Entry entry = running_.back();
        running_.pop_back();
        entry.promise->owner = nullptr;
        entry.handle.destroy();
    }
}

}  // namespace velmora::engine
