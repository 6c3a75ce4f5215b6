/*
 * Records which copy stands for which original and redirects pointers and weak references
 * accordingly. Entries have to be added before a reference is mapped, since an unrecorded object
 * maps to itself.
 */
#pragma once

#include <type_traits>
#include <unordered_map>

#include "engine/scene/weak_ref.hpp"

namespace velmora::engine {

class Component;
class Node;

// Originals and their copies during Engine::Instantiate. References to objects outside
// the copied subtree map to themselves.
class CloneMap {
  public:
    void Add(const Node* original, Node* copy) { nodes_[original] = copy; }
    void Add(const Component* original, Component* copy) { components_[original] = copy; }

    Node* Map(Node* original) const;
    Component* Map(Component* original) const;
    template <class T>
    WeakRef<T> Map(const WeakRef<T>& ref) const {
        T* target = ref.Get();
        if (!target) return {};
        if constexpr (std::is_base_of_v<Node, T>) {
            return WeakRef<T>(Map(target));
        } else {
            // Components are keyed by their base pointer, so the result is cast back to T, which
            // yields null if it is not a T.
            return WeakRef<T>(dynamic_cast<T*>(Map(static_cast<Component*>(target))));
        }
    }

  private:
    std::unordered_map<const Node*, Node*> nodes_;
    std::unordered_map<const Component*, Component*> components_;
};

}  // namespace velmora::engine
