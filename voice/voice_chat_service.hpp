#pragma once

#include "engine/engine_local.hpp"
#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"

namespace velmora::voice {

// The host of in-match voice. For now it joins no voice room, so there is nothing to
// disconnect when a match ends.
class VoiceChatService : public engine::Component {
  public:
    static VoiceChatService* Instance() { return instance_; }
    ~VoiceChatService() override;

    engine::Task<> DisconnectAsync();

  protected:
    void Awake() override;

  private:
    static engine::EngineLocal<VoiceChatService> instance_;
};

}  // namespace velmora::voice
