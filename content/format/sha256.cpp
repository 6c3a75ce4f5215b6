/*
 * Computes SHA-256 through OpenSSL's EVP interface, for bytes in memory, for a file, or piece by
 * piece with Sha256Stream, on which the other two are built.
 */
#include "content/format/sha256.hpp"

#include <openssl/evp.h>

#include <array>
#include <fstream>
#include <stdexcept>

namespace velmora::content {

Sha256Stream::Sha256Stream() : context_(EVP_MD_CTX_new()) {
    if (!context_ || EVP_DigestInit_ex(context_, EVP_sha256(), nullptr) != 1) {
        // The destructor does not run when a constructor throws, so the context is freed here;
        // freeing null does nothing.
        EVP_MD_CTX_free(context_);
        throw std::runtime_error("SHA-256 is not available.");
    }
}

Sha256Stream::~Sha256Stream() {
    EVP_MD_CTX_free(context_);
}

void Sha256Stream::Add(std::string_view bytes) {
    EVP_DigestUpdate(context_, bytes.data(), bytes.size());
}

// Ends the stream: call it once, with no Add afterwards.
std::string Sha256Stream::FinishHex() {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_, digest.data(), &length);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: 0xAF becomes "af", and 32 bytes become 64 characters.
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 15];
    }
    return text;
}

std::string Sha256Hex(std::string_view bytes) {
    Sha256Stream stream;
    stream.Add(bytes);
    return stream.FinishHex();
}

std::optional<std::string> Sha256OfFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    Sha256Stream stream;
    std::array<char, 1 << 16> buffer{};
    while (in) {
        in.read(buffer.data(), buffer.size());
        // The last read usually comes up short and fails the stream, but gcount still tells how
        // many bytes arrived.
        stream.Add(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())));
    }
    if (in.bad()) return std::nullopt;
    return stream.FinishHex();
}

}  // namespace velmora::content
