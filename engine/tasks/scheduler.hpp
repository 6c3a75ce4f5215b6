#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/tasks/task_group.hpp"
#include "engine/tasks/wait_node.hpp"
#include "engine/time/game_time.hpp"

namespace velmora::engine {

// Work posted from other threads to the main loop. Shared with those threads, so that a
// completion arriving after the engine is gone is dropped instead of touching it.
class MainThreadQueue {
  public:
    // False when the loop has shut down and the work was dropped.
    static constexpr int MaxRoundsPerFrame = 16;

    bool Post(std::function<void()> work);
    // Runs the posted work, and what that work posts in turn, up to MaxRoundsPerFrame rounds;
    // false when there was none.
    bool RunPosted();
    // Called (on the posting thread) after each post, to wake a loop at rest; cleared by Close.
    void SetWakeUp(std::function<void()> wakeUp);
    void Close();

  private:
    std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    std::vector<std::function<void()>> running_;
    std::function<void()> wakeUp_;
    bool closed_ = false;
};

// Resumes suspended coroutines when what they wait for is due, once per frame, on the
// main loop; owns the tasks spawned without an owner.
class Scheduler {
  public:
    explicit Scheduler(const Time& time);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // The scheduler of the engine running on this thread.
    static Scheduler& Current();
    static Scheduler* CurrentOrNull();

    // Makes a scheduler the one of this thread until the guard ends, so that several
    // engines can take turns on one thread.
    class Binding {
      public:
        explicit Binding(Scheduler& scheduler);
        ~Binding();
        Binding(const Binding&) = delete;
        Binding& operator=(const Binding&) = delete;

      private:
        Scheduler* previous_;
    };

    const Time& GetTime() const { return time_; }
    std::uint64_t Frame() const { return time_.FrameCount(); }

    void Suspend(WaitNode& node) { waits_.PushBack(node); }
    template <class T>
    void Spawn(Task<T>&& task) {
        spawned_.Add(std::move(task));
    }
    std::size_t SpawnedCount() const { return spawned_.RunningCount(); }

    // Thread-safe; the work runs on the main loop during the coroutine step.
    bool Post(std::function<void()> work) { return queue_->Post(std::move(work)); }
    const std::shared_ptr<MainThreadQueue>& Queue() const { return queue_; }

    // The loop's coroutine step: posted work, then every wait that is due; false when
    // nothing ran.
    bool RunDue();
    // Real seconds until the first wait is due (0 for a frame wait, WaitNode::Never when
    // only conditions wait).
    double SecondsUntilDue() const;
    // Destroys every spawned task and drops posted work (engine shutdown).
    void Shutdown();

  private:
    const Time& time_;
    WaitList waits_;
    WaitList ready_;
    TaskGroup spawned_;
    std::shared_ptr<MainThreadQueue> queue_ = std::make_shared<MainThreadQueue>();
    Scheduler* previous_;
};

}  // namespace velmora::engine
