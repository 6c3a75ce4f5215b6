#include "core/card_source.hpp"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace velmora::core {

std::optional<int> CardSource::CardFromByte(std::uint8_t byte) {
    if (byte > LargestAcceptedByte) return std::nullopt;
    return byte % 6 + 1;
}

int CardSource::Draw(const std::function<std::uint8_t()>& nextByte) {
    for (;;) {
        if (auto card = CardFromByte(nextByte())) return *card;
    }
}

std::uint8_t SecureByteSource::NextByte() {
    if (available_ == 0) {
        std::size_t filled = 0;
        while (filled < sizeof(buffer_)) {
            const ssize_t got = getrandom(buffer_ + filled, sizeof(buffer_) - filled, 0);
            if (got < 0) {
                if (errno == EINTR) continue;
                throw std::system_error(errno, std::generic_category(), "getrandom");
            }
            filled += static_cast<std::size_t>(got);
        }
        available_ = sizeof(buffer_);
    }
    return buffer_[--available_];
}

}  // namespace velmora::core
