#pragma once

#include "engine/engine_local.hpp"
#include "engine/scene/component.hpp"

namespace velmora::social {

// The host of friends, invites and notifications. For now it keeps no friends list and
// listens to nothing.
class FriendsService : public engine::Component {
  public:
    static FriendsService* Instance() { return instance_; }
    ~FriendsService() override;

  protected:
    void Awake() override;

  private:
    static engine::EngineLocal<FriendsService> instance_;
};

}  // namespace velmora::social
