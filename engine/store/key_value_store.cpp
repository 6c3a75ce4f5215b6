/*
 * Keeps typed settings in memory and saves them as JSON with one backup. The constructor loads the
 * main file, or the backup when the main one is missing or damaged; the setters change memory
 * alone until Flush writes everything. Flush writes a temporary file, moves the current file to
 * the backup and then moves the new one into place. mainIsGood_ links the two halves: it says
 * whether the file on disk deserves to become the backup.
 */
#include "engine/store/key_value_store.hpp"

#include <nlohmann/json.hpp>

#include "engine/log.hpp"
#include "engine/store/durable_file.hpp"
#include "engine/store/stored_values.hpp"

namespace velmora::engine {

KeyValueStore::KeyValueStore(std::filesystem::path file) : file_(std::move(file)) {
    Load();
}

std::filesystem::path KeyValueStore::BackupFile() const {
    std::filesystem::path backup = file_;
    backup += ".bak";
    return backup;
}

void KeyValueStore::Load() {
    const StoredValues main = ReadStoredValues(file_);
    if (main.state == StoredValues::State::Good) {
        values_ = main.values;
        mainIsGood_ = true;
        return;
    }
    const StoredValues backup = ReadStoredValues(BackupFile());
    if (main.state == StoredValues::State::Missing) {
        // A flush stopped between its two renames: the backup is the newest good copy.
        if (backup.state == StoredValues::State::Good) values_ = backup.values;
        // Leaves mainIsGood_ alone, since there is no main file for the next Flush to turn into a
        // backup.
        return;
    }
    std::filesystem::path aside = file_;
    aside += ".damaged";
    std::error_code ignored;
    // Moving the damaged file aside keeps its contents for inspection, where the next Flush would
    // have replaced them. A failed rename does not stop the loading.
    std::filesystem::rename(file_, aside, ignored);
    if (backup.state == StoredValues::State::Good) {
        values_ = backup.values;
        Log().warn("Stored values in '{}' are unreadable ({}); started from the last good copy",
                   file_.string(), main.error);
        return;
    }
    // Without a good backup, the entries that could still be read from the damaged file are kept.
    values_ = main.values;
    Log().warn(
        "Stored values in '{}' are unreadable and were reset to defaults ({} readable "
        "values kept): {}",
        file_.string(), values_.size(), main.error);
}

int KeyValueStore::GetInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    // The stored type must match exactly: a value saved with SetFloat gives GetInt its fallback,
    // with no conversion.
    return it != values_.end() && std::holds_alternative<int>(it->second)
               ? std::get<int>(it->second)
               : fallback;
}

float KeyValueStore::GetFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<float>(it->second)
               ? std::get<float>(it->second)
               : fallback;
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<std::string>(it->second)
               ? std::get<std::string>(it->second)
               : fallback;
}

void KeyValueStore::SetInt(const std::string& key, int value) {
    values_[key] = value;
}
void KeyValueStore::SetFloat(const std::string& key, float value) {
    values_[key] = value;
}
void KeyValueStore::SetString(const std::string& key, std::string value) {
    values_[key] = std::move(value);
}

bool KeyValueStore::Flush() {
    // A store without a path lives in memory only, and saving it counts as success.
    if (file_.empty()) return true;
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        std::visit(
            [&, &key = key](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                const char* type = std::is_same_v<V, int>     ? "int"
                                   : std::is_same_v<V, float> ? "float"
                                                              : "string";
                // The type is written beside the value so that an int and a float remain distinct
                // in the file, as the getters require. An int 3 under "level" becomes "level":
                // {"type": "int", "value": 3}.
                values[key] = {{"type", type}, {"value", v}};
            },
            value);
    }
    std::string bytes = nlohmann::json{{"version", 1}, {"values", values}}.dump(2);
    std::filesystem::path temporary = file_;
    temporary += ".tmp";
    std::error_code error;
    std::filesystem::create_directories(file_.parent_path(), error);
    // The existing file and its backup are untouched until the new contents are fully on disk, so
    // a failure here loses nothing already saved.
    if (!WriteDurably(temporary, bytes)) {
        Log().warn("Stored values could not be written to '{}'", temporary.string());
        std::filesystem::remove(temporary, error);
        return false;
    }
    // The file being replaced becomes the last good copy; a damaged or missing one never
    // overwrites it.
    if (mainIsGood_) std::filesystem::rename(file_, BackupFile(), error);
    error.clear();
    // Only this rename decides the result: if the backup could not be made, the new values are
    // still saved.
    std::filesystem::rename(temporary, file_, error);
    if (error) {
        Log().warn("Stored values could not be saved to '{}': {}", file_.string(), error.message());
        return false;
    }
    // After a load from a missing or damaged file, this is where backups start again: the first
    // Flush leaves the old backup alone, the second replaces it.
    mainIsGood_ = true;
    return true;
}

}  // namespace velmora::engine
