/*
 * Reads one store file into typed values and reports it as missing, good or damaged. Faults are
 * caught at two levels: a bad entry loses only itself, while bad JSON or an absent "values" leaves
 * the map empty.
 */
#include "engine/store/stored_values.hpp"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/store/durable_file.hpp"

namespace velmora::engine {

namespace {

StoredValue ReadEntry(const nlohmann::json& entry) {
    const std::string& type = entry.at("type").get_ref<const std::string&>();
    const auto& value = entry.at("value");
    // JSON numbers convert here, so an "int" entry holding 2.7 reads as 2.
    if (type == "int") return value.get<int>();
    if (type == "float") return value.get<float>();
    if (type == "string") return value.get<std::string>();
    throw std::runtime_error("unknown value type '" + type + "'");
}

void MarkDamaged(StoredValues& read, const std::string& error) {
    if (read.state == StoredValues::State::Damaged) return;
    read.state = StoredValues::State::Damaged;
    read.error = error;
}

}  // namespace

StoredValues ReadStoredValues(const std::filesystem::path& file) {
    StoredValues read;
    const std::optional<std::string> bytes = ReadWholeFile(file);
    if (!bytes) return read;
    read.state = StoredValues::State::Good;
    try {
        const auto document = nlohmann::json::parse(*bytes);
        for (const auto& [key, entry] : document.at("values").items()) {
            try {
                // The right side is evaluated first, so a throwing ReadEntry leaves no default int
                // 0 under the key.
                read.values[key] = ReadEntry(entry);
            } catch (const std::exception& e) {
                MarkDamaged(read, "value '" + key + "': " + e.what());
            }
        }
    } catch (const std::exception& e) {
        MarkDamaged(read, e.what());
    }
    return read;
}

}  // namespace velmora::engine
