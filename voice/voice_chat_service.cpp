#include "voice/voice_chat_service.hpp"

#include "engine/engine.hpp"

namespace velmora::voice {

engine::EngineLocal<VoiceChatService> VoiceChatService::instance_;

VoiceChatService::~VoiceChatService() {
    if (instance_ == this) instance_ = nullptr;
}

void VoiceChatService::Awake() {
    if (instance_ && instance_ != this) {
        GetEngine().Destroy(GetNode());
        return;
    }
    instance_ = this;
    GetEngine().MarkSurvivor(GetNode());
}

engine::Task<> VoiceChatService::DisconnectAsync() {
    co_return;
}

}  // namespace velmora::voice
