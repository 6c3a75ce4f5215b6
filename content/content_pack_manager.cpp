#include "content/content_pack_manager.hpp"

#include "engine/engine.hpp"

namespace velmora::content {

engine::EngineLocal<ContentPackManager> ContentPackManager::instance_;

ContentPackManager::~ContentPackManager() {
    if (instance_ == this) instance_ = nullptr;
}

void ContentPackManager::Awake() {
    if (instance_ && instance_ != this) {
        GetEngine().Destroy(GetNode());
        return;
    }
    instance_ = this;
    GetEngine().MarkSurvivor(GetNode());
}

engine::Task<> ContentPackManager::InitializeAsync() {
    co_return;
}

}  // namespace velmora::content
