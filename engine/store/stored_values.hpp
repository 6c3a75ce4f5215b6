#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace velmora::engine {

using StoredValue = std::variant<int, float, std::string>;

// What one file of the persisted store holds. A damaged file still gives the entries
// that read correctly, so that a store with no good copy keeps what it can.
struct StoredValues {
    enum class State { Missing, Good, Damaged };
    State state = State::Missing;
    std::map<std::string, StoredValue> values;
    std::string error;  // the first fault found, when damaged
};

StoredValues ReadStoredValues(const std::filesystem::path& file);

}  // namespace velmora::engine
