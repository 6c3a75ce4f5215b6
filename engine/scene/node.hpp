#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/component.hpp"
#include "engine/scene/layout_direction.hpp"
#include "engine/scene/rect_transform.hpp"

namespace velmora::engine {

class Scene;

// An object of the tree: a name, an active flag, a rectangle transform, components and
// children. Nodes are made by Engine::CreateNode and removed by Engine::Destroy (at the
// end of the frame); a node owns its children and components.
class Node {
  public:
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node();

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    bool ActiveSelf() const { return activeSelf_; }
    // Active itself and all its ancestors: only such nodes update, draw and take input.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool IsPendingDestroy() const { return pendingDestroy_; }

    Node* Parent() const { return parent_; }
    // Moves the node under `parent` (nullptr: a root of the parent's scene), keeping its
    // layout values. Appended last unless an index is given.
    void SetParent(Node* parent, int siblingIndex = -1);
    std::size_t ChildCount() const { return children_.size(); }
    Node* Child(std::size_t index) const { return children_[index].get(); }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    // A direct child by name, a path of child names ("Panel/Title"), or the first node of
    // that name anywhere below (depth first). Nodes being destroyed are not found.
    Node* FindChild(std::string_view name) const;
    Node* Find(std::string_view path) const;
    Node* FindDescendant(std::string_view name) const;

    // How the node takes part in a right-to-left layout (mirrored by default).
    LayoutMirroring Mirroring() const { return mirroring_; }
    void SetMirroring(LayoutMirroring mirroring) { mirroring_ = mirroring; }

    RectTransform& Rect() { return rect_; }
    const RectTransform& Rect() const { return rect_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *component;
        Attach(std::move(component));
        return added;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& component : components_) {
            if (auto* found = dynamic_cast<T*>(component.get());
                found && !component->pendingDestroy_)
                return found;
        }
        return nullptr;
    }
    template <class T>
    T& GetOrAddComponent() {
        if (T* found = GetComponent<T>()) return *found;
        return AddComponent<T>();
    }
    // This node's, else the nearest ancestor's.
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* node = this; node; node = node->parent_) {
            if (T* found = node->GetComponent<T>()) return found;
        }
        return nullptr;
    }
    template <class T>
    void CollectComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& component : components_) {
            if (auto* found = dynamic_cast<T*>(component.get());
                found && !component->pendingDestroy_)
                out.push_back(found);
        }
        for (const auto& child : children_)
            child->CollectComponentsInChildren(out, includeInactive);
    }
    // Adds a component made elsewhere (a clone); as AddComponent.
    Component& AttachComponent(std::unique_ptr<Component> component) {
        Component& added = *component;
        Attach(std::move(component));
        return added;
    }
    std::size_t ComponentCount() const { return components_.size(); }
    Component& ComponentAt(std::size_t index) const { return *components_[index]; }

    Engine& GetEngine() const { return engine_; }
    Scene& GetScene() const { return *scene_; }
    std::weak_ptr<const void> LifeToken() const { return life_; }

  private:
    friend class Engine;
    friend class Scene;
    friend class Component;
    Node(Engine& engine, Scene& scene, std::string name);

    void Attach(std::unique_ptr<Component> component);
    void RefreshActive();
    void MarkPendingDestroy();
    void RunDestroyCallbacks();
    void MoveToScene(Scene& scene);
    std::unique_ptr<Node> DetachFromOwner();
    std::vector<std::unique_ptr<Node>>& OwnerList();

    Engine& engine_;
    Scene* scene_;
    Node* parent_ = nullptr;
    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool pendingDestroy_ = false;
    LayoutMirroring mirroring_ = LayoutMirroring::Follow;
    RectTransform rect_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<Node>> children_;
    std::shared_ptr<const void> life_ = std::make_shared<char>();
};

template <class T>
T* Component::GetComponent() const {
    return node_->GetComponent<T>();
}

}  // namespace velmora::engine
