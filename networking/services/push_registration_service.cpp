/*
 * Registers a push token with the game server and stores it once the server has confirmed it.
 * Registration needs push to be enabled, a token that is not blank and a session; if one is
 * missing it gives false and sends nothing. Disabling saves the choice, tells the server and
 * forgets the token, while enabling changes the choice alone, so a token must then be registered
 * again.
 */
#include "networking/services/push_registration_service.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/platform/platform.hpp"
#include "engine/scene/node.hpp"
#include "engine/store/key_value_store.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "protocol/push_records.hpp"
#include "ui/text_rules.hpp"

namespace velmora::networking {

engine::EngineLocal<PushRegistrationService> PushRegistrationService::instance_;

namespace {

bool HasSession() {
    const QuorviGameService* quorvi = QuorviGameService::Instance();
    return quorvi && quorvi->Session();
}

}  // namespace

PushRegistrationService::~PushRegistrationService() {
    StopAllTasks();
    if (instance_ == this) instance_ = nullptr;
}

void PushRegistrationService::Awake() {
    // A second instance destroys its own node; as instance_ does not point to it, its destructor
    // leaves the first one's pointer alone.
    if (instance_ && instance_ != this) {
        GetEngine().Destroy(GetNode());
        return;
    }
    instance_ = this;
    GetEngine().MarkSurvivor(GetNode());
}

bool PushRegistrationService::Enabled() const {
    // A store without the key counts as enabled, so push is on until DisableAsync writes 0.
    return GetEngine().GetStore().GetInt(EnabledKey, 1) == 1;
}

std::string PushRegistrationService::CurrentToken() const {
    return GetEngine().GetStore().GetString(TokenKey, "");
}

engine::Task<bool> PushRegistrationService::RegisterTokenAsync(std::string token) {
    if (!Enabled() || IsBlank(token)) co_return false;
    if (!HasSession()) co_return false;

    const std::string trimmed = TrimWhiteSpace(token);
    const std::string locale = GetEngine().GetPlatform().SystemLanguage();
    const PushRegisterResponse answer =
        co_await QuorviGameService::Instance()->RegisterPushTokenAsync(trimmed, Platform, locale);
    // Both flags are needed before the store is touched, so a refused token leaves the last
    // confirmed one in place.
    if (!answer.ok || !answer.registered) co_return false;

    engine::KeyValueStore& store = GetEngine().GetStore();
    store.SetString(TokenKey, trimmed);
    store.Flush();
    co_return true;
}

engine::Task<> PushRegistrationService::DisableAsync() {
    engine::KeyValueStore& store = GetEngine().GetStore();
    // Saved before the server call, so that a registration begun while that call waits is turned
    // away.
    store.SetInt(EnabledKey, 0);
    store.Flush();

    const std::string token = CurrentToken();
    if (!IsBlank(token) && HasSession()) {
        // A failure is logged and goes no further, so the stored token is deleted below whether or
        // not the server answered.
        try {
            co_await QuorviGameService::Instance()->UnregisterPushTokenAsync(token);
        } catch (const std::exception& error) {
            engine::Log().warn("Push unregister failed: {}", error.what());
        }
    }
    store.Delete(TokenKey);
    store.Flush();
}

void PushRegistrationService::Enable() {
    engine::KeyValueStore& store = GetEngine().GetStore();
    store.SetInt(EnabledKey, 1);
    store.Flush();
}

}  // namespace velmora::networking
