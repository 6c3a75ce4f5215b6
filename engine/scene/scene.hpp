#pragma once

#include <memory>
#include <string>
#include <vector>

namespace velmora::engine {

class Node;

// The root nodes of one loaded scene (or of the survivors, which no load destroys).
class Scene {
  public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    std::size_t RootCount() const { return roots_.size(); }
    Node* Root(std::size_t index) const { return roots_[index].get(); }

  private:
    friend class Node;
    friend class Engine;
    std::string name_;
    std::vector<std::unique_ptr<Node>> roots_;
};

}  // namespace velmora::engine
