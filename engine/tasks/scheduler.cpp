#include "engine/tasks/scheduler.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/log.hpp"

namespace velmora::engine {

namespace {
thread_local Scheduler* current = nullptr;

struct Cursor : WaitNode {
    bool IsDue(const Scheduler&) const override { return false; }
};
}  // namespace

bool MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    pending_.push_back(std::move(work));
    if (wakeUp_) wakeUp_();
    return true;
}

void MainThreadQueue::SetWakeUp(std::function<void()> wakeUp) {
    std::lock_guard lock(mutex_);
    wakeUp_ = std::move(wakeUp);
}

bool MainThreadQueue::RunPosted() {
    // Work posted while the batch runs (a completion resuming its awaiter) runs in this
    // frame too, so that an awaited answer is seen before the scene can change under it
    // because of a message that arrived right after it. The rounds are bounded so that a
    // thread posting without pause cannot hold the frame.
    bool ran = false;
    for (int round = 0; round < MaxRoundsPerFrame; ++round) {
        {
            std::lock_guard lock(mutex_);
            if (pending_.empty()) return ran;
            running_.swap(pending_);
        }
        for (auto& work : running_) {
            try {
                work();
            } catch (const std::exception& e) {
                Log().error("Work posted to the main loop failed: {}", e.what());
            }
        }
        running_.clear();
        ran = true;
    }
    return ran;
}

void MainThreadQueue::Close() {
    std::vector<std::function<void()>> dropped;
    std::lock_guard lock(mutex_);
    closed_ = true;
    wakeUp_ = nullptr;
    dropped.swap(pending_);
}

Scheduler::Scheduler(const Time& time) : time_(time), previous_(current) {
    current = this;
}

Scheduler::~Scheduler() {
    Shutdown();
    current = previous_;
}

Scheduler& Scheduler::Current() {
    if (!current) throw std::logic_error("no engine is running on this thread");
    return *current;
}

Scheduler* Scheduler::CurrentOrNull() {
    return current;
}

Scheduler::Binding::Binding(Scheduler& scheduler) : previous_(current) {
    current = &scheduler;
}

Scheduler::Binding::~Binding() {
    current = previous_;
}

bool Scheduler::RunDue() {
    bool ran = queue_->RunPosted();

    // A cursor marks the walk's place, so a condition's code may unlink any other wait.
    Cursor cursor;
    if (WaitNode* first = waits_.First()) cursor.InsertBefore(*first);
    while (WaitNode* node = waits_.Next(cursor)) {
        if (WaitNode* after = waits_.Next(*node)) {
            cursor.InsertBefore(*after);
        } else {
            waits_.PushBack(cursor);
        }
        if (node->token.IsCancellationRequested()) {
            node->canceled = true;
            ready_.PushBack(*node);
        } else if (node->IsDue(*this)) {
            ready_.PushBack(*node);
        }
    }
    cursor.Unlink();

    while (WaitNode* due = ready_.First()) {
        due->Unlink();
        due->waiting.resume();
        ran = true;
    }
    return ran;
}

double Scheduler::SecondsUntilDue() const {
    double soonest = WaitNode::Never;
    for (WaitNode* node = waits_.First(); node; node = waits_.Next(*node)) {
        if (node->token.IsCancellationRequested()) return 0;
        soonest = std::min(soonest, node->SecondsUntilDue(*this));
    }
    return soonest;
}

void Scheduler::Shutdown() {
    spawned_.CancelAll();
    queue_->Close();
}

}  // namespace velmora::engine
