/*
 * Callers push jobs onto a mutex-guarded queue; the worker thread swaps the whole queue out, runs
 * it as one transaction and reports each job's outcome. Success travels through the continuation a
 * job returned, failure through its OnFailure, and a blocked caller is released through a promise.
 * Nothing is posted as successful before the commit, so continuations may rely on stored data.
 */
#include "server/storage/db_worker.hpp"

#include <chrono>
#include <exception>
#include <future>
#include <utility>

namespace velmora::server {

// The thread starts inside the initialiser list, so `thread_` must stay the last member: Loop uses
// the mutex, queue and figures at once.
DbWorker::DbWorker(std::unique_ptr<Storage> storage, Poster post, ErrorLog logError)
    : storage_(std::move(storage)),
      post_(std::move(post)),
      logError_(std::move(logError)),
      thread_([this] { Loop(); }) {}

DbWorker::~DbWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void DbWorker::Submit(Work work, Continuation onFailure) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(Job{std::move(work), std::move(onFailure)});
        figures_.QueueDepth.store(static_cast<std::int64_t>(queue_.size()));
    }
    wake_.notify_one();
}

// The caller wakes as soon as `work` returns, before the batch commits; RunCommitted is the one
// that waits for the commit. The rethrow makes RunBatch undo the job's savepoint.
void DbWorker::RunNow(const std::function<void(Storage&)>& work) {
    std::promise<void> done;
    Submit([&](Storage& storage) -> Continuation {
        try {
            work(storage);
            done.set_value();
        } catch (...) {
            done.set_exception(std::current_exception());
            throw;
        }
        return nullptr;
    });
    done.get_future().get();
}

void DbWorker::RunCommitted(const std::function<void(Storage&)>& work) {
    std::promise<void> committed;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(Job{[&work](Storage& storage) -> Continuation {
                                 work(storage);
                                 return nullptr;
                             },
                             nullptr, &committed});
        figures_.QueueDepth.store(static_cast<std::int64_t>(queue_.size()));
    }
    wake_.notify_one();
    committed.get_future().get();
}

void DbWorker::Loop() {
    std::deque<Job> batch;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Reached with an empty queue only when stopping, so jobs queued before the destructor
            // still run.
            if (queue_.empty()) return;
            // `batch` is empty here, so the swap leaves an empty queue, and jobs submitted
            // meanwhile form the next batch.
            batch.swap(queue_);
            figures_.QueueDepth.store(0);
        }
        const auto began = std::chrono::steady_clock::now();
        if (!RunBatch(batch)) figures_.FailedBatches.fetch_add(1);
        figures_.CommitLatency.Record(std::chrono::steady_clock::now() - began);
        batch.clear();
    }
}

void DbWorker::FailAll(std::deque<Job>& batch, const std::exception_ptr& failure) {
    for (Job& job : batch) {
        if (job.OnFailure) post_(std::move(job.OnFailure));
        // The promise lives on the waiting caller's stack and may be gone once settled, so the
        // pointer is cleared first.
        if (job.Committed) std::exchange(job.Committed, nullptr)->set_exception(failure);
    }
}

bool DbWorker::RunBatch(std::deque<Job>& batch) {
    std::vector<Continuation> continuations;
    continuations.reserve(batch.size());
    try {
        storage_->Begin();
    } catch (const std::exception& error) {
        logError_(error.what());
        FailAll(batch, std::current_exception());
        return false;
    }
    // If the second of three jobs throws, its savepoint is undone while the first and third still
    // commit, and two continuations at most are posted.
    for (Job& job : batch) {
        try {
            storage_->Savepoint();
            Continuation next = job.Run(*storage_);
            storage_->ReleaseSavepoint();
            if (next) continuations.push_back(std::move(next));
        } catch (const std::exception& error) {
            logError_(error.what());
            try {
                storage_->RollbackToSavepoint();
                storage_->ReleaseSavepoint();
            } catch (const std::exception& rollbackError) {
                logError_(rollbackError.what());
            }
            if (job.OnFailure) post_(std::move(job.OnFailure));
            // Cleared so that a later commit failure doesn't post it a second time through
            // FailAll.
            job.OnFailure = nullptr;
            if (job.Committed) {
                std::exchange(job.Committed, nullptr)->set_exception(std::current_exception());
            }
        }
    }
    // From here a job's OnFailure is needed only if the whole batch is lost.
    try {
        storage_->Commit();
    } catch (const std::exception& error) {
        logError_(error.what());
        try {
            storage_->Rollback();
        } catch (const std::exception&) {
        }
        FailAll(batch, std::current_exception());
        return false;
    }
    // Jobs that failed have a null Committed by now, so no promise is settled twice.
    for (Job& job : batch) {
        if (job.Committed) job.Committed->set_value();
    }
    for (Continuation& next : continuations) post_(std::move(next));
    storage_->CheckpointLog();
    return true;
}

}  // namespace velmora::server
