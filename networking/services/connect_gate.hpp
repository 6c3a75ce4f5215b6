#pragma once

#include <memory>
#include <utility>

#include "engine/tasks/awaitables.hpp"
#include "engine/tasks/task.hpp"

namespace velmora::networking {

// An asynchronous lock with one permit for coroutines of the main loop: the holder keeps
// it across suspensions, others wait for a later frame. The permit comes back when the
// returned holder is destroyed, also when the holder's task fails or is cancelled. The
// state is shared so that a holder may outlive the gate.
class ConnectGate {
  public:
    class Holder {
      public:
        explicit Holder(std::shared_ptr<bool> held) : held_(std::move(held)) {}
        Holder(Holder&&) noexcept = default;
        Holder(const Holder&) = delete;
        Holder& operator=(const Holder&) = delete;
        Holder& operator=(Holder&&) = delete;
        ~Holder() {
            if (held_) *held_ = false;
        }

      private:
        std::shared_ptr<bool> held_;
    };

    engine::Task<Holder> WaitAsync() {
        auto held = held_;
        while (*held) {
            // A named awaiter: g++ 12 destroys a capturing closure that is a temporary of
            // the co_await expression twice.
            auto released = engine::WaitUntil([flag = held.get()] { return !*flag; });
            co_await released;
        }
        *held = true;
        co_return Holder(held);
    }

    bool Held() const { return *held_; }

  private:
    std::shared_ptr<bool> held_ = std::make_shared<bool>(false);
};

}  // namespace velmora::networking
