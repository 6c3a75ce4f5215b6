/*
 * Reads whole files and writes them so that success is reported only after the bytes were synced.
 * ReplaceDurably builds on WriteDurably and renames only a completely written file.
 */
#include "engine/store/durable_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace velmora::engine {

bool WriteDurably(const std::filesystem::path& path, const std::string& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t written = 0;
    while (written < bytes.size()) {
        // A write may take fewer bytes than asked, so the loop goes on from where the last one
        // stopped.
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    bool synced = ::fsync(fd) == 0;
    // The close comes first in the test so that it also runs when the sync failed.
    return ::close(fd) == 0 && synced;
}

bool ReplaceDurably(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    std::error_code error;
    // The error is not checked here: if the folder is still missing, opening the temporary file
    // fails.
    std::filesystem::create_directories(path.parent_path(), error);
    if (!WriteDurably(temporary, bytes)) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    std::filesystem::rename(temporary, path, error);
    return !error;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

}  // namespace velmora::engine
