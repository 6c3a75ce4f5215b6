/*
 * Draws random bytes from the kernel with getrandom, either straight into a caller's buffer or
 * through a block that is handed out byte by byte and refilled when used up.
 */
#include "base/secure_random.hpp"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

namespace velmora::engine {

void FillSecureRandom(std::span<std::uint8_t> buffer) {
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        const ssize_t n = getrandom(buffer.data() + filled, buffer.size() - filled, 0);
        if (n < 0) {
            // A signal interrupted the call before any byte came; nothing is lost by asking again.
            if (errno == EINTR) continue;
            throw std::runtime_error("secure random bytes unavailable");
        }
        // getrandom may deliver less than asked, so the loop continues behind what has arrived.
        filled += static_cast<std::size_t>(n);
    }
}

std::string SecureRandomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    FillSecureRandom(std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
    return bytes;
}

std::uint8_t SecureByteSource::NextByte() {
    if (available_ == 0) {
        FillSecureRandom(buffer_);
        available_ = sizeof(buffer_);
    }
    // Served from the end down to index 0, each byte once per refill.
    return buffer_[--available_];
}

}  // namespace velmora::engine
