/*
 * Turns random bytes and digests into printable text. RandomHex and Sha256Hex both end in
 * HexEncode, while RandomFromAlphabet maps bytes to characters of the caller's choice.
 */
#include "server/common/secure_random.hpp"

#include <openssl/evp.h>

#include <stdexcept>

#include "base/secure_random.hpp"

namespace velmora::server {

std::string HexEncode(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Unsigned, so that c >> 4 stays within 0 to 15; a negative char would index outside the
    // table.
    for (unsigned char c : bytes) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 0xF]);
    }
    return out;
}

std::string RandomHex(std::size_t count) {
    return HexEncode(engine::SecureRandomBytes(count));
}

// `alphabet` must hold 1 to 256 characters, as one byte picks each. With 10 characters the limit
// is 250: bytes 250 to 255 are dropped, or the first six characters would come up more often.
std::string RandomFromAlphabet(std::string_view alphabet, std::size_t count) {
    // Rejection sampling keeps every character equally likely.
    const unsigned limit = 256 - 256 % alphabet.size();
    std::string out;
    out.reserve(count);
    while (out.size() < count) {
        // Draws twice the count to make up for rejected bytes; the outer loop draws again if that
        // falls short.
        for (unsigned char c : engine::SecureRandomBytes(count * 2)) {
            if (c >= limit) continue;
            out.push_back(alphabet[c % alphabet.size()]);
            if (out.size() == count) break;
        }
    }
    return out;
}

std::string Sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("sha256 failed");
    }
    return HexEncode(std::string_view(reinterpret_cast<const char*>(digest), length));
}

}  // namespace velmora::server
