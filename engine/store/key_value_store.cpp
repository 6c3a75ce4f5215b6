#include "engine/store/key_value_store.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/log.hpp"

namespace velmora::engine {

namespace {

// Writes all bytes and forces them to the disk before the rename makes them the store.
bool WriteDurably(const std::filesystem::path& path, const std::string& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

}  // namespace

KeyValueStore::KeyValueStore(std::filesystem::path file) : file_(std::move(file)) {
    Load();
}

void KeyValueStore::Load() {
    std::ifstream in(file_, std::ios::binary);
    if (!in) return;
    std::stringstream buffer;
    buffer << in.rdbuf();
    try {
        auto document = nlohmann::json::parse(buffer.str());
        std::map<std::string, Value> loaded;
        for (const auto& [key, entry] : document.at("values").items()) {
            const std::string& type = entry.at("type").get_ref<const std::string&>();
            const auto& value = entry.at("value");
            if (type == "int") {
                loaded[key] = value.get<int>();
            } else if (type == "float") {
                loaded[key] = value.get<float>();
            } else if (type == "string") {
                loaded[key] = value.get<std::string>();
            } else {
                throw std::runtime_error("unknown value type '" + type + "'");
            }
        }
        values_ = std::move(loaded);
    } catch (const std::exception& e) {
        std::filesystem::path aside = file_;
        aside += ".damaged";
        std::error_code ignored;
        std::filesystem::rename(file_, aside, ignored);
        Log().warn("Stored values in '{}' are unreadable and were reset to defaults: {}",
                   file_.string(), e.what());
    }
}

int KeyValueStore::GetInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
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
    if (file_.empty()) return true;
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        std::visit(
            [&, &key = key](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                const char* type = std::is_same_v<V, int>     ? "int"
                                   : std::is_same_v<V, float> ? "float"
                                                              : "string";
                values[key] = {{"type", type}, {"value", v}};
            },
            value);
    }
    std::string bytes = nlohmann::json{{"version", 1}, {"values", values}}.dump(2);
    std::filesystem::path temporary = file_;
    temporary += ".tmp";
    std::error_code error;
    std::filesystem::create_directories(file_.parent_path(), error);
    if (!WriteDurably(temporary, bytes)) {
        Log().warn("Stored values could not be written to '{}'", temporary.string());
        std::filesystem::remove(temporary, error);
        return false;
    }
    std::filesystem::rename(temporary, file_, error);
    if (error) {
        Log().warn("Stored values could not be saved to '{}': {}", file_.string(), error.message());
        return false;
    }
    return true;
}

}  // namespace velmora::engine
