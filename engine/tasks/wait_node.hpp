#pragma once

#include <coroutine>
#include <limits>

#include "engine/tasks/cancellation.hpp"

namespace velmora::engine {

class Scheduler;

// A coroutine suspended on the scheduler. It lives inside the suspended coroutine's frame
// (as its awaiter), so registering a wait allocates nothing, and destroying the frame
// takes the wait out of every list.
class WaitNode {
  public:
    WaitNode() = default;
    WaitNode(const WaitNode&) {}
    WaitNode& operator=(const WaitNode&) = delete;
    virtual ~WaitNode() { Unlink(); }

    virtual bool IsDue(const Scheduler& scheduler) const = 0;
    // Real seconds from the current frame until the wait is due, for a loop at rest; a
    // condition never knows (it changes with what wakes the loop).
    virtual double SecondsUntilDue(const Scheduler&) const { return Never; }
    static constexpr double Never = std::numeric_limits<double>::infinity();

    bool Linked() const { return next_ != nullptr; }
    void Unlink() {
        if (!next_) return;
        prev_->next_ = next_;
        next_->prev_ = prev_;
        prev_ = next_ = nullptr;
    }
    void InsertBefore(WaitNode& position) {
        Unlink();
        prev_ = position.prev_;
        next_ = &position;
        prev_->next_ = this;
        position.prev_ = this;
    }

    std::coroutine_handle<> waiting;
    CancellationToken token;
    bool canceled = false;

  private:
    friend class WaitList;
    WaitNode* prev_ = nullptr;
    WaitNode* next_ = nullptr;
};

// A circular list with a sentinel head.
class WaitList {
  public:
    WaitList() { head_.prev_ = head_.next_ = &head_; }
    WaitList(const WaitList&) = delete;
    ~WaitList() {
        while (!Empty()) head_.next_->Unlink();
        head_.prev_ = head_.next_ = nullptr;
    }

    bool Empty() const { return head_.next_ == &head_; }
    WaitNode* First() const { return Empty() ? nullptr : head_.next_; }
    WaitNode* Next(const WaitNode& node) const {
        return node.next_ == &head_ ? nullptr : node.next_;
    }
    void PushBack(WaitNode& node) { node.InsertBefore(head_); }

  private:
    struct Head : WaitNode {
        bool IsDue(const Scheduler&) const override { return false; }
    };
    Head head_;
};

}  // namespace velmora::engine
