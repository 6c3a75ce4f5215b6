#pragma once

#include <string>

namespace velmora::engine {
class KeyValueStore;
}

namespace velmora::networking {

// The guest device id lives in the store under `key` and, so that it survives any damage
// to the store, in its own small file next to the store's ("guest_device.id"). Either copy
// restores the other; only when both are missing or unreadable is a new id made. Returns
// the id, with both copies written.
std::string LoadOrCreateGuestDeviceId(engine::KeyValueStore& store, const std::string& key);

// Ids are made as 32 hexadecimal digits; any short printable word without spaces is kept,
// anything else (an empty or garbled copy) is not an id.
bool IsUsableDeviceId(const std::string& id);

}  // namespace velmora::networking
