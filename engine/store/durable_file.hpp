#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace velmora::engine {

// Writes all bytes to `path` and forces them to the disk; false on any failure.
bool WriteDurably(const std::filesystem::path& path, const std::string& bytes);

// Replaces `path` with `bytes` atomically (a durable temporary file next to it, then a
// rename): the file holds either its previous or its new contents.
bool ReplaceDurably(const std::filesystem::path& path, const std::string& bytes);

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

}  // namespace velmora::engine
