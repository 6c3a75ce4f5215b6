#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "engine/store/stored_values.hpp"

namespace velmora::engine {

// The persisted store of ints, floats and strings. Values live in memory; Flush writes
// them all to the file atomically (a temporary file next to it, then a rename), so the
// file always holds either the previous or the new contents. The contents it replaces stay
// beside it as the last good copy ("<file>.bak"). A missing file starts empty; a damaged one
// is kept aside as "<file>.damaged" and the store starts, with a warning, from the last good
// copy, or when there is none from the damaged file's readable values.
// Setting a key replaces its value and type. Main thread only.
class KeyValueStore {
  public:
    // In memory only: Flush succeeds and writes nothing.
    KeyValueStore() = default;
    explicit KeyValueStore(std::filesystem::path file);

    int GetInt(const std::string& key, int fallback = 0) const;
    float GetFloat(const std::string& key, float fallback = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, std::string value);
    bool Has(const std::string& key) const { return values_.contains(key); }
    void Delete(const std::string& key) { values_.erase(key); }
    void DeleteAll() { values_.clear(); }

    // False when the file could not be written (logged); the previous file is then intact.
    bool Flush();
    const std::filesystem::path& File() const { return file_; }

  private:
    void Load();
    std::filesystem::path BackupFile() const;

    std::filesystem::path file_;
    std::map<std::string, StoredValue> values_;
    // The file holds what this store read or wrote, so it may become the last good copy.
    bool mainIsGood_ = false;
};

}  // namespace velmora::engine
