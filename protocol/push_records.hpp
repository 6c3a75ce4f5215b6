#pragma once

#include <string>

#include "protocol/record_json.hpp"

namespace velmora::networking {

// Body of "push_register". `appVersion` is filled in by the registering operation, not by
// its caller.
struct PushRegisterRequest {
    std::string token{};
    std::string platform{};
    std::string appVersion{};
    std::string locale{};
};
VELMORA_RECORD(PushRegisterRequest, token, platform, appVersion, locale)

// Body of "push_unregister".
struct PushUnregisterRequest {
    std::string token{};
};
VELMORA_RECORD(PushUnregisterRequest, token)

// Answer of "push_register" and "push_unregister".
struct PushRegisterResponse {
    bool ok = false;
    bool registered = false;
};
VELMORA_RECORD(PushRegisterResponse, ok, registered)

// Answer of "push_status": no fields, any payload is accepted.
struct PushStatusResponse {};
VELMORA_EMPTY_RECORD(PushStatusResponse)

// What the server answers to "push_status": whether the caller has a push token, and how
// many. The client reads it as PushStatusResponse, which takes any answer.
struct PushTokenStatus {
    bool registered = false;
    std::int32_t tokens = 0;
};
VELMORA_RECORD(PushTokenStatus, registered, tokens)

}  // namespace velmora::networking
