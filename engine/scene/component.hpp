#pragma once

#include <memory>

#include "engine/tasks/task_group.hpp"

namespace velmora::engine {

class CloneMap;
class Engine;
class Node;
class RectTransform;

// The base of everything attached to a node. The loop calls the steps on the main thread:
//   Awake      once, when the component exists on an active node (during AddComponent when
//              the node is active already);
//   OnEnable   each time it becomes active and enabled (after Awake);
//   Start      once, on the first frame it is active and enabled, before its first Update;
//   Update     every frame while active and enabled;
//   OnDisable  when it stops being active and enabled;
//   OnDestroy  once, in the destroy step of the frame that destroyed it (after OnDisable).
// An exception thrown by a step is logged and the loop goes on.
class Component {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    Node& GetNode() const { return *node_; }
    Engine& GetEngine() const;
    RectTransform& Rect() const;
    template <class T>
    T* GetComponent() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return live_; }
    bool IsPendingDestroy() const { return pendingDestroy_; }

    // Runs a timed sequence owned by this component: it is cancelled when the component is
    // destroyed; a failure is logged.
    template <class T>
    void StartTask(Task<T>&& task) {
        tasks_.Add(std::move(task));
    }
    void StopAllTasks() { tasks_.CancelAll(); }

    std::weak_ptr<const void> LifeToken() const { return life_; }

    // For Engine::Instantiate: a new component with this one's settings (not its run-time
    // state, tasks or listeners), or nullptr when it cannot be copied (it is left out).
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }
    // Called on every copy once the whole subtree is copied, before any Awake: turns
    // references into the original subtree into references to the copies.
    virtual void RemapReferences(const CloneMap&) {}

  protected:
    void CopyComponentSettings(const Component& original) { enabled_ = original.enabled_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

  private:
    friend class Node;
    friend class Engine;
    void RefreshLive();
    void RunStartAndUpdate();
    void RunDestroy();

    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;
    bool pendingDestroy_ = false;
    bool destroyed_ = false;
    TaskGroup tasks_;
    std::shared_ptr<const void> life_ = std::make_shared<char>();
};

}  // namespace velmora::engine
