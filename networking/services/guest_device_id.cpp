/*
 * Picks one device id from the store's copy and the copy in a neighbouring file, makes a fresh one
 * only when neither passes the check, and writes back whichever copy differs.
 */
#include "networking/services/guest_device_id.hpp"

#include <algorithm>
#include <filesystem>

#include "engine/log.hpp"
#include "engine/platform/system_ids.hpp"
#include "engine/store/durable_file.hpp"
#include "engine/store/key_value_store.hpp"

namespace velmora::networking {

namespace {

constexpr const char* kFileName = "guest_device.id";

}  // namespace

bool IsUsableDeviceId(const std::string& id) {
    // Bytes from 0x7f up fail whether char is signed (they are negative, so not above a space) or
    // unsigned.
    return !id.empty() && id.size() <= 128 &&
           std::all_of(id.begin(), id.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

std::string LoadOrCreateGuestDeviceId(engine::KeyValueStore& store, const std::string& key) {
    const std::filesystem::path file =
        store.File().empty() ? std::filesystem::path{} : store.File().parent_path() / kFileName;
    const std::string stored = store.GetString(key, "");
    const std::string kept = file.empty() ? "" : engine::ReadWholeFile(file).value_or("");

    // The store's copy wins when both are usable but differ; the file is then overwritten.
    std::string id = IsUsableDeviceId(stored) ? stored : IsUsableDeviceId(kept) ? kept : "";
    if (id.empty()) {
        id = engine::NewUuidHex();
    } else if (id != stored) {
        engine::Log().warn("Guest device id restored from '{}'", file.string());
    }
    if (id != stored) {
        store.SetString(key, id);
        store.Flush();
    }
    // A failed write is only logged, since the id is already in the store; the next call sees the
    // difference and tries again.
    if (!file.empty() && id != kept && !engine::ReplaceDurably(file, id)) {
        engine::Log().warn("Guest device id could not be written to '{}'", file.string());
    }
    return id;
}

}  // namespace velmora::networking
