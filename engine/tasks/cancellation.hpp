#pragma once

#include <atomic>
#include <memory>
#include <stdexcept>

namespace velmora::engine {

// Thrown into a task whose wait was cancelled, and by ThrowIfCancellationRequested.
class OperationCanceled : public std::runtime_error {
  public:
    OperationCanceled() : std::runtime_error("The operation was canceled.") {}
};

// A read-only view of a CancellationSource. A default token is never cancelled.
// Copies share the source's state; cancellation may be requested from any thread.
class CancellationToken {
  public:
    CancellationToken() = default;

    bool IsCancellationRequested() const { return flag_ && flag_->load(std::memory_order_acquire); }
    void ThrowIfCancellationRequested() const {
        if (IsCancellationRequested()) throw OperationCanceled();
    }
    bool CanBeCanceled() const { return flag_ != nullptr; }

  private:
    friend class CancellationSource;
    explicit CancellationToken(std::shared_ptr<std::atomic<bool>> flag) : flag_(std::move(flag)) {}
    std::shared_ptr<std::atomic<bool>> flag_;
};

class CancellationSource {
  public:
    CancellationSource() : flag_(std::make_shared<std::atomic<bool>>(false)) {}

    CancellationToken Token() const { return CancellationToken(flag_); }
    void Cancel() { flag_->store(true, std::memory_order_release); }
    bool IsCancellationRequested() const { return flag_->load(std::memory_order_acquire); }

  private:
    std::shared_ptr<std::atomic<bool>> flag_;
};

}  // namespace velmora::engine
