/*
 * Looks up the copy recorded for an original; a pointer that has no entry comes back unchanged.
 */
#include "engine/scene/clone_map.hpp"

namespace velmora::engine {

Node* CloneMap::Map(Node* original) const {
    auto it = nodes_.find(original);
    return it == nodes_.end() ? original : it->second;
}

Component* CloneMap::Map(Component* original) const {
    auto it = components_.find(original);
    return it == components_.end() ? original : it->second;
}

}  // namespace velmora::engine
