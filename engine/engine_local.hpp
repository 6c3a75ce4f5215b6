#pragma once

#include "engine/engine.hpp"

namespace velmora::engine {

// A pointer kept per engine, for the app's singletons ("the one settings service"): one
// process may run several engines (two headless clients in one test), and each has its
// own. It reads and writes the slot of the engine bound to this thread, and reads null
// without one. Used like the plain static pointer it replaces.
template <class T>
class EngineLocal {
  public:
    EngineLocal() = default;
    EngineLocal(const EngineLocal&) = delete;
    EngineLocal& operator=(const EngineLocal&) = delete;

    T* Get() const {
        Engine* engine = Engine::CurrentOrNull();
        return engine ? static_cast<T*>(engine->FindLocal(this)) : nullptr;
    }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }

    EngineLocal& operator=(T* value) {
        if (Engine* engine = Engine::CurrentOrNull()) engine->LocalSlot(this) = value;
        return *this;
    }
};

}  // namespace velmora::engine
