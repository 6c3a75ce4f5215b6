#pragma once

#include "engine/engine_local.hpp"
#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"

namespace velmora::content {

// The host of the downloadable content packs. For now it holds no packs: start-up
// initialises it and finds nothing to do.
class ContentPackManager : public engine::Component {
  public:
    static ContentPackManager* Instance() { return instance_; }
    ~ContentPackManager() override;

    engine::Task<> InitializeAsync();

  protected:
    void Awake() override;

  private:
    static engine::EngineLocal<ContentPackManager> instance_;
};

}  // namespace velmora::content
