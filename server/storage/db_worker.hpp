#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "server/storage/storage.hpp"
#include "server/storage/storage_figures.hpp"

namespace velmora::server {

// Runs storage work on its own thread, off the network thread. Queued jobs are
// taken in batches: one write transaction per batch, one savepoint per job, so a
// failing job undoes only its own changes. A job returns the continuation to run
// once its batch has committed, handed to `post` (the network thread's queue).
class DbWorker {
  public:
    using Continuation = std::function<void()>;
    using Work = std::function<Continuation(Storage&)>;
    struct Job {
        Work Run;
        Continuation OnFailure;  // posted when the job throws or its batch fails to commit
        // Settled on this thread once the job's batch has committed, or with the failure.
        std::promise<void>* Committed = nullptr;
    };
    using Poster = std::function<void(Continuation)>;
    using ErrorLog = std::function<void(const char*)>;

    DbWorker(std::unique_ptr<Storage> storage, Poster post, ErrorLog logError);
    ~DbWorker();  // finishes every queued job first
    DbWorker(const DbWorker&) = delete;
    DbWorker& operator=(const DbWorker&) = delete;

    void Submit(Work work, Continuation onFailure = nullptr);
    // Runs a job on the worker and waits for it (start-up and shutdown only).
    void RunNow(const std::function<void(Storage&)>& work);
    // Runs a job on the worker and waits until the transaction holding it has
    // committed, for writes that must be stored before the caller goes on. Throws what
    // the job threw, or the commit's failure.
    void RunCommitted(const std::function<void(Storage&)>& work);
    // Thread-safe: atomics the storage thread writes.
    const StorageFigures& Figures() const { return figures_; }

  private:
    void Loop();
    // False when the batch did not commit.
    bool RunBatch(std::deque<Job>& batch);
    void FailAll(std::deque<Job>& batch, const std::exception_ptr& failure);

    std::unique_ptr<Storage> storage_;
    Poster post_;
    ErrorLog logError_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    StorageFigures figures_;
    std::thread thread_;
};

}  // namespace velmora::server
