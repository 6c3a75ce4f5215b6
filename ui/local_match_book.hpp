#pragma once

#include <string>
#include <vector>

namespace velmora::engine {
class KeyValueStore;
}

namespace velmora::scenes {

// The ended matches played on this device, kept in the persisted store for their replays:
// the newest `Kept`, each in a slot of its own (the oldest record's slot is written over). A
// record is the JSON text of a replay; the match scene writes it, the lobby lists it.
class LocalMatchBook {
  public:
    static constexpr int Kept = 10;
    static constexpr const char* CountKey = "velmora.local_matches.count";
    static constexpr const char* SlotKeyPrefix = "velmora.local_matches.";

    // Adds a record, drops the oldest beyond `Kept`, and flushes the store.
    static void Add(engine::KeyValueStore& store, std::string record);
    // The records kept, newest first.
    static std::vector<std::string> Records(const engine::KeyValueStore& store);
};

}  // namespace velmora::scenes
