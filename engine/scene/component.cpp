/*
 * Turns changes of a node's activity and of the enabled flag into the life steps of a component.
 * RefreshLive compares the wanted state with live_ and runs OnEnable or OnDisable only on a
 * difference; RunStartAndUpdate and RunDestroy read the same flags. Steps run through Guarded, so
 * an exception ends that step and not the caller.
 */
#include "engine/scene/component.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"

namespace velmora::engine {

namespace {
template <class Step>
void Guarded(const Component& component, const char* step, Step&& run) {
    try {
        run();
    } catch (const std::exception& e) {
        Log().error("{} of a component on '{}' failed: {}", step, component.GetNode().Name(),
                    e.what());
    } catch (...) {
        Log().error("{} of a component on '{}' failed", step, component.GetNode().Name());
    }
}
}  // namespace

Component::~Component() {
    if (node_) node_->GetEngine().Unregister(*this);
}

Engine& Component::GetEngine() const {
    return node_->GetEngine();
}

RectTransform& Component::Rect() const {
    return node_->Rect();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    RefreshLive();
}

void Component::RefreshLive() {
    if (destroyed_) return;
    bool nodeActive = node_->ActiveInHierarchy();
    if (nodeActive && !awoken_) {
        // Set before Awake runs, so that a SetEnabled call inside Awake does not start it a second
        // time.
        awoken_ = true;
        node_->GetEngine().Register(*this);
        Guarded(*this, "Awake", [&] { Awake(); });
        if (destroyed_) return;
    }
    bool shouldLive = nodeActive && enabled_ && awoken_;
    if (shouldLive == live_) return;
    live_ = shouldLive;
    if (live_) {
        Guarded(*this, "OnEnable", [&] { OnEnable(); });
    } else {
        Guarded(*this, "OnDisable", [&] { OnDisable(); });
    }
}

void Component::RunStartAndUpdate() {
    if (!started_) {
        started_ = true;
        Guarded(*this, "Start", [&] { Start(); });
        // Start may have disabled or destroyed the component, and then Update is skipped.
        if (!live_) return;
    }
    Guarded(*this, "Update", [&] { Update(); });
}

void Component::RunDestroy() {
    if (destroyed_) return;
    if (live_) {
        live_ = false;
        Guarded(*this, "OnDisable", [&] { OnDisable(); });
    }
    // Set before OnDestroy, so RefreshLive and a repeated RunDestroy do nothing from here on.
    destroyed_ = true;
    if (awoken_) Guarded(*this, "OnDestroy", [&] { OnDestroy(); });
    tasks_.CancelAll();
}

}  // namespace velmora::engine
