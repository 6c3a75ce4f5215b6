#pragma once

#include <filesystem>

namespace velmora::server {

// The data folder holds the database (device ids log their users in), the token secret
// and the TLS key: only the server's user may read it. Makes the folder when missing;
// the folder, and the folders and files in it (links aside), are tightened to 0700 and
// 0600 with a warning when they are looser.
// Throws std::runtime_error when the folder or a file in it belongs to another user,
// who could loosen them again.
void SecureDataFolder(const std::filesystem::path& folder);

// Creates an empty file readable by its owner only, when it does not exist yet (SQLite
// gives its -wal and -shm files the permissions of the database file).
void CreatePrivateFile(const std::filesystem::path& file);

}  // namespace velmora::server
