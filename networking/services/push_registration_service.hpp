#pragma once

#include <string>

#include "engine/engine_local.hpp"
#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"

namespace velmora::networking {

// Tells the game server which push token reaches this device, and keeps the player's
// on/off choice and the last token the server confirmed in the persisted store.
class PushRegistrationService : public engine::Component {
  public:
    static constexpr const char* EnabledKey = "velmora.push.enabled";
    static constexpr const char* TokenKey = "velmora.push.token";
    static constexpr const char* Platform = "android";

    static PushRegistrationService* Instance() { return instance_; }
    ~PushRegistrationService() override;

    bool Enabled() const;
    std::string CurrentToken() const;

    // True when the server registered the (trimmed) token.
    engine::Task<bool> RegisterTokenAsync(std::string token);
    engine::Task<> DisableAsync();
    void Enable();

  protected:
    void Awake() override;

  private:
    static engine::EngineLocal<PushRegistrationService> instance_;
};

}  // namespace velmora::networking
