/*
 * Restricts a folder and its direct entries to their owner, throwing when it cannot.
 * SecureDataFolder settles the folder itself first, then walks its entries one level deep and
 * hands them to Tighten, which checks the owner before it touches the mode.
 */
#include "server/common/data_folder.hpp"

#include <fcntl.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace velmora::server {
namespace {

namespace fs = std::filesystem;

// Owner-only permissions for one folder or file; a looser one is tightened, with a warning.
void Tighten(const fs::path& path, mode_t wanted) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        throw std::runtime_error("cannot inspect " + path.string());
    }
    if (info.st_uid != ::geteuid()) {
        throw std::runtime_error(path.string() +
                                 " belongs to another user; the server refuses to use it");
    }
    const mode_t mode = info.st_mode & 0777;
    // Only group and other bits count: 0644 & 077 is 044, so such a file is changed, while 0400
    // passes and keeps its mode.
    if ((mode & 077) == 0) return;
    if (::chmod(path.c_str(), wanted) != 0) {
        throw std::runtime_error("cannot restrict the permissions of " + path.string());
    }
    spdlog::warn("event=data_permissions_tightened path=\"{}\" was={:o} now={:o}", path.string(),
                 mode, wanted);
}

}  // namespace

void SecureDataFolder(const fs::path& folder) {
    if (!fs::exists(folder)) {
        fs::create_directories(folder);
        // create_directories obeys the umask, so the mode is set outright; Tighten then has
        // nothing to warn about in a new folder.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    }
    // is_directory follows links, so a link to a folder needs its own test.
    if (fs::is_symlink(folder) || !fs::is_directory(folder)) {
        throw std::runtime_error(folder.string() + " is not a folder");
    }
    Tighten(folder, 0700);
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        // A link (a certificate kept elsewhere) is left as it is: its target is not ours.
        if (entry.is_symlink()) continue;
        Tighten(entry.path(), entry.is_directory() ? 0700 : 0600);
    }
}

void CreatePrivateFile(const fs::path& file) {
    // Without O_TRUNC an existing file keeps its content, and 0600 applies only at creation.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot create " + file.string());
    ::close(fd);
}

}  // namespace velmora::server
