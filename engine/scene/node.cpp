/*
 * Keeps the tree of nodes: who owns whom, which nodes are active, and how nodes are found and torn
 * down. An attached node is owned by one list, its parent's children_ or its scene's roots_, and
 * OwnerList picks it from parent_. Changes of activity flow from RefreshActive to the components'
 * RefreshLive and then down to the children.
 */
#include "engine/scene/node.hpp"

#include <algorithm>

#include "engine/engine.hpp"

namespace velmora::engine {

Node::Node(Engine& engine, Scene& scene, std::string name)
    : engine_(engine), scene_(&scene), name_(std::move(name)) {}

// Children and components go first, while this node's own members are still intact, because a
// component's destructor reaches the engine through its node.
Node::~Node() {
    children_.clear();
    components_.clear();
    engine_.ForgetDestroyed(*this);
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive();
}

void Node::RefreshActive() {
    bool active = activeSelf_ && (parent_ ? parent_->activeInHierarchy_ : true);
    if (active == activeInHierarchy_) return;
    // Stored before the walk, since components and children read it to work out their own state.
    activeInHierarchy_ = active;
    // Components may add components or children while they react; walk by index.
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->RefreshLive();
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive();
}

std::vector<std::unique_ptr<Node>>& Node::OwnerList() {
    return parent_ ? parent_->children_ : scene_->roots_;
}

std::unique_ptr<Node> Node::DetachFromOwner() {
    auto& list = OwnerList();
    auto it =
        std::find_if(list.begin(), list.end(), [&](const auto& n) { return n.get() == this; });
    std::unique_ptr<Node> self = std::move(*it);
    list.erase(it);
    return self;
}

void Node::MoveToScene(Scene& scene) {
    scene_ = &scene;
    for (auto& child : children_) child->MoveToScene(scene);
}

void Node::SetParent(Node* parent, int siblingIndex) {
    for (Node* up = parent; up; up = up->parent_) {
        if (up == this) return;  // a node cannot go under itself
    }
    // Detaching has to come before parent_ changes, because OwnerList would otherwise search the
    // new parent's list.
    std::unique_ptr<Node> self = DetachFromOwner();
    parent_ = parent;
    if (parent) MoveToScene(*parent->scene_);
    auto& list = OwnerList();
    // The index counts places after this node was taken out; a negative or too large one appends.
    auto at = siblingIndex < 0 || siblingIndex > static_cast<int>(list.size())
                  ? list.end()
                  : list.begin() + siblingIndex;
    list.insert(at, std::move(self));
    RefreshActive();
}

int Node::SiblingIndex() const {
    const auto& list = const_cast<Node*>(this)->OwnerList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) return static_cast<int>(i);
    }
    return -1;
}

void Node::SetSiblingIndex(int index) {
    auto& list = OwnerList();
    int from = SiblingIndex();
    // With A, B, C, moving A to 9 clamps to 2; erasing leaves B, C and inserting at 2 gives B, C,
    // A.
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (from == index) return;
    std::unique_ptr<Node> self = std::move(list[from]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + index, std::move(self));
}

Node* Node::FindChild(std::string_view name) const {
    for (const auto& child : children_) {
        if (!child->pendingDestroy_ && child->name_ == name) return child.get();
    }
    return nullptr;
}

Node* Node::Find(std::string_view path) const {
    const Node* node = this;
    while (node && !path.empty()) {
        // For "Panel/Title" the first pass looks up Panel and leaves Title; the second finds no
        // slash and takes the rest. An empty path gives this node itself.
        auto slash = path.find('/');
        node = node->FindChild(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Node*>(node);
}

Node* Node::FindDescendant(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->pendingDestroy_) continue;
        if (child->name_ == name) return child.get();
        if (Node* found = child->FindDescendant(name)) return found;
    }
    return nullptr;
}

void Node::Attach(std::unique_ptr<Component> component) {
    Component& added = *component;
    added.node_ = this;
    components_.push_back(std::move(component));
    // Runs last, as it needs node_ and may call Awake and OnEnable before Attach returns.
    added.RefreshLive();
}

void Node::MarkPendingDestroy() {
    pendingDestroy_ = true;
    for (auto& component : components_) component->pendingDestroy_ = true;
    for (auto& child : children_) child->MarkPendingDestroy();
}

void Node::RunDestroyCallbacks() {
    pendingDestroy_ = true;
    // Children are torn down before this node's components, both from last to first.
    for (std::size_t i = children_.size(); i-- > 0;) children_[i]->RunDestroyCallbacks();
    for (std::size_t i = components_.size(); i-- > 0;) {
        components_[i]->pendingDestroy_ = true;
        components_[i]->RunDestroy();
    }
    activeInHierarchy_ = false;
}

}  // namespace velmora::engine
