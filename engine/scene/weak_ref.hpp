#pragma once

#include <memory>

namespace velmora::engine {

// A pointer to a node or component that reads as null once its target is destroyed.
// Hold one when the target may go away first (a scene object seen from a service).
template <class T>
class WeakRef {
  public:
    WeakRef() = default;
    WeakRef(T* target)
        : target_(target), life_(target ? target->LifeToken() : std::weak_ptr<const void>()) {}

    T* Get() const { return life_.expired() ? nullptr : target_; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

  private:
    T* target_ = nullptr;
    std::weak_ptr<const void> life_;
};

}  // namespace velmora::engine
