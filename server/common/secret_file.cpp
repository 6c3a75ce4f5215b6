/*
 * Returns the secret kept in a file, making the file with a random one when it does not exist. A
 * new secret takes the same path as an old one: once written, the file's mode is checked and its
 * content read back.
 */
#include "server/common/secret_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "server/common/secure_random.hpp"

namespace velmora::server {
namespace {

// O_EXCL makes creation fail if the path has appeared since the caller looked, so an existing
// secret is not overwritten. A short write counts as a failure, and fsync asks for the bytes to
// reach the disk before the secret is used.
void WriteNewSecret(const std::filesystem::path& path, const std::string& secret) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "create " + path.string());
    const auto written = ::write(fd, secret.data(), secret.size());
    const bool ok = written == static_cast<ssize_t>(secret.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

std::string LoadOrCreateSecret(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        // 32 random bytes become 64 hexadecimal characters, above the minimum of 32 below.
        WriteNewSecret(path, RandomHex(32));
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        throw std::system_error(errno, std::generic_category(), "stat " + path.string());
    }
    // Any group or other bit is refused, not changed: 0640 & 077 is 040.
    if ((info.st_mode & 077) != 0) {
        throw std::runtime_error(path.string() + " must be readable by its owner only (chmod 600)");
    }
    std::ifstream in(path, std::ios::binary);
    std::string secret((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (secret.size() < 32) throw std::runtime_error(path.string() + " holds no usable secret");
    return secret;
}

}  // namespace velmora::server
