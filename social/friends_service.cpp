#include "social/friends_service.hpp"

#include "engine/engine.hpp"

namespace velmora::social {

engine::EngineLocal<FriendsService> FriendsService::instance_;

FriendsService::~FriendsService() {
    if (instance_ == this) instance_ = nullptr;
}

void FriendsService::Awake() {
    if (instance_ && instance_ != this) {
        GetEngine().Destroy(GetNode());
        return;
    }
    instance_ = this;
    GetEngine().MarkSurvivor(GetNode());
}

}  // namespace velmora::social
