/*
 * Encrypts and authenticates voice packets through OpenSSL. Seal writes header, encrypted body and
 * tag into one buffer, and Open checks and reverses that layout. Both rebuild the nonce from the
 * direction and the header bytes, so the packet carries no separate nonce. The two directions of
 * work use separate contexts that are keyed once in the constructor and changed by each call.
 */
#include "voice/wire/packet_cipher.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace velmora::voice::wire {
namespace {

using Nonce = std::array<std::uint8_t, 12>;

// Header bytes 4 to 11, the counter, keep their positions; bytes 2 and 3 stay zero. Counter 1
// going Up gives 'u', 'p', nine zero bytes and a 1. The header must hold at least kHeaderBytes.
Nonce NonceOf(Direction direction, std::span<const std::uint8_t> header) {
    Nonce nonce{};
    nonce[0] = direction == Direction::Up ? 'u' : 'd';
    nonce[1] = direction == Direction::Up ? 'p' : 'n';
    std::copy(header.begin() + 4, header.begin() + kHeaderBytes, nonce.begin() + 4);
    return nonce;
}

}  // namespace

// The key schedule is set up once per context; each packet only sets its nonce.
struct PacketCipher::Contexts {
    EVP_CIPHER_CTX* seal = EVP_CIPHER_CTX_new();
    EVP_CIPHER_CTX* open = EVP_CIPHER_CTX_new();
    ~Contexts() {
        EVP_CIPHER_CTX_free(seal);
        EVP_CIPHER_CTX_free(open);
    }
};

// If this throws, the contexts_ member is already built, so its destructor still frees both
// contexts.
PacketCipher::PacketCipher(const PacketKey& key) : contexts_(std::make_unique<Contexts>()) {
    if (!contexts_->seal || !contexts_->open ||
        EVP_EncryptInit_ex(contexts_->seal, EVP_aes_128_gcm(), nullptr, key.data(), nullptr) != 1 ||
        EVP_DecryptInit_ex(contexts_->open, EVP_aes_128_gcm(), nullptr, key.data(), nullptr) != 1) {
        throw std::runtime_error("AES-GCM is not available.");
    }
}

PacketCipher::~PacketCipher() = default;
// A moved-from cipher has no contexts, so it must not Seal or Open until it is assigned a new one.
PacketCipher::PacketCipher(PacketCipher&&) noexcept = default;
PacketCipher& PacketCipher::operator=(PacketCipher&&) noexcept = default;

// A 60-byte body gives 12 + 60 + 16 = 88 bytes. The result is also 0 when `out` is too small or
// OpenSSL fails, and `out` may then be partly written.
std::size_t PacketCipher::Seal(const PacketHeader& header, Direction direction,
                               std::span<const std::uint8_t> body, std::span<std::uint8_t> out) {
    const std::size_t size = kHeaderBytes + body.size() + kTagBytes;
    if (body.size() > kMaxBodyBytes || out.size() < size) return 0;
    // Must come first: the nonce and the additional data are read back from these bytes.
    WriteHeader(header, out.first<kHeaderBytes>());
    const Nonce nonce = NonceOf(direction, out.first(kHeaderBytes));
    EVP_CIPHER_CTX* ctx = contexts_->seal;
    int length = 0;
    // An update with a null output feeds additional data, so the header is authenticated but not
    // encrypted. The tag can be fetched only after the final call, which adds no bytes in GCM.
    if (EVP_EncryptInit_ex(ctx, nullptr, nullptr, nullptr, nonce.data()) != 1 ||
        EVP_EncryptUpdate(ctx, nullptr, &length, out.data(), kHeaderBytes) != 1 ||
        EVP_EncryptUpdate(ctx, out.data() + kHeaderBytes, &length, body.data(),
                          static_cast<int>(body.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx, out.data() + kHeaderBytes + length, &length) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagBytes,
                            out.data() + kHeaderBytes + body.size()) != 1) {
        return 0;
    }
    return size;
}

std::optional<std::size_t> PacketCipher::Open(Direction direction,
                                              std::span<const std::uint8_t> packet,
                                              std::span<std::uint8_t> out) {
    if (packet.size() < kHeaderBytes + kTagBytes || packet.size() > kMaxPacketBytes) {
        return std::nullopt;
    }
    const std::size_t bodySize = packet.size() - kHeaderBytes - kTagBytes;
    if (out.size() < bodySize) return std::nullopt;
    const Nonce nonce = NonceOf(direction, packet.first(kHeaderBytes));
    EVP_CIPHER_CTX* ctx = contexts_->open;
    std::array<std::uint8_t, kTagBytes> tag{};
    // Copied because the OpenSSL control call takes a non-const pointer, while the packet is
    // read-only.
    std::copy(packet.end() - kTagBytes, packet.end(), tag.begin());
    int length = 0;
    // The final call compares the tag, so the tag must be set before it. The body is already in
    // `out` by then and may be used only when a size is returned.
    if (EVP_DecryptInit_ex(ctx, nullptr, nullptr, nullptr, nonce.data()) != 1 ||
        EVP_DecryptUpdate(ctx, nullptr, &length, packet.data(), kHeaderBytes) != 1 ||
        EVP_DecryptUpdate(ctx, out.data(), &length, packet.data() + kHeaderBytes,
                          static_cast<int>(bodySize)) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx, out.data() + length, &length) != 1) {
        return std::nullopt;
    }
    return bodySize;
}

}  // namespace velmora::voice::wire
