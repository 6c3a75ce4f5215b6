/*
 * Keeps a ring of records in the key-value store: the running count of records added gives the
 * slot to write next and, counted backwards, the reading order.
 */
#include "ui/local_match_book.hpp"

#include <algorithm>

#include "engine/store/key_value_store.hpp"

namespace velmora::scenes {

namespace {

// With 10 slots, records 3 and 13 share slot 3.
std::string SlotKey(int recorded) {
    return LocalMatchBook::SlotKeyPrefix + std::to_string(recorded % LocalMatchBook::Kept);
}

}  // namespace

void LocalMatchBook::Add(engine::KeyValueStore& store, std::string record) {
    // A negative stored count is taken as 0, which keeps the slot number from going negative.
    const int recorded = std::max(0, store.GetInt(CountKey));
    store.SetString(SlotKey(recorded), std::move(record));
    store.SetInt(CountKey, recorded + 1);
    store.Flush();
}

std::vector<std::string> LocalMatchBook::Records(const engine::KeyValueStore& store) {
    const int recorded = std::max(0, store.GetInt(CountKey));
    std::vector<std::string> records;
    for (int i = recorded - 1; i >= 0 && i >= recorded - Kept; --i) {
        std::string record = store.GetString(SlotKey(i));
        if (!record.empty()) records.push_back(std::move(record));
    }
    return records;
}

}  // namespace velmora::scenes
