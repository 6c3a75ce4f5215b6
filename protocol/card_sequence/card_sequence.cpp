/*
 * Derives each card of a match from one secret seed, so whoever later learns the seed can
 * recompute them all. The constructor turns the seed into two prepared hash states and the client
 * seeds into a fixed message prefix. Card appends the card number and a block counter, signs the
 * whole and takes the first byte that maps to a card, so cards can be asked for in any order.
 * Commitment ties the seed to a match id without showing it.
 */
#include "protocol/card_sequence/card_sequence.hpp"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <stdexcept>

#include "core/card_source.hpp"

namespace velmora::networking {
namespace {

constexpr std::size_t kMaxSeats = 4;
// A seat takes a length byte and up to 64 digits, then come 8 bytes of card number and 4 of block
// counter: 4 * 65 + 12 = 272. Card fills a buffer of this size without a bounds check and relies
// on the limits the constructor enforces.
constexpr std::size_t kMaxMessage = kMaxSeats * (1 + CardSequence::MaxClientSeedLength) + 8 + 4;

// Writes the lowest `bytes` bytes of the value, highest first, and returns the position after
// them. The fixed width and order give the same message on every machine: 1 in four bytes is 0, 0,
// 0, 1.
std::size_t PutBigEndian(unsigned char* out, std::size_t at, std::uint64_t value, int bytes) {
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) {
        out[at++] = static_cast<unsigned char>((value >> shift) & 0xFF);
    }
    return at;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// HMAC-SHA256 with the key's inner and outer pads hashed once (RFC 2104): each card then
// costs two copies of a digest state and four short hashes instead of a full HMAC set-up.
struct CardSequence::Hmac {
    static constexpr std::size_t kBlock = 64;
    using Context = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

    explicit Hmac(std::string_view key) {
        unsigned char block[kBlock] = {};
        // This must come before the copy, which would otherwise run past the block. A shorter key
        // leaves zeros behind it, the padding HMAC asks for.
        if (key.size() > kBlock) throw std::invalid_argument("card seed longer than a block");
        std::copy(key.begin(), key.end(), block);
        Pad(inner, block, 0x36);
        Pad(outer, block, 0x5c);
    }

    static Context New() {
        Context context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        if (!context) throw std::runtime_error("SHA-256 context failed");
        return context;
    }
    static void Pad(Context& context, const unsigned char* block, unsigned char pad) {
        unsigned char padded[kBlock];
        for (std::size_t i = 0; i < kBlock; ++i) padded[i] = block[i] ^ pad;
        if (EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1 ||
            EVP_DigestUpdate(context.get(), padded, kBlock) != 1) {
            throw std::runtime_error("SHA-256 failed");
        }
    }

    void Sign(const unsigned char* message, std::size_t length, unsigned char* digest) {
        unsigned char innerDigest[EVP_MAX_MD_SIZE];
        unsigned int innerLength = 0;
        unsigned int digestLength = 0;
        // Both copies overwrite `work`, so `inner` and `outer` are never finalised and serve the
        // next message unchanged.
        if (EVP_MD_CTX_copy_ex(work.get(), inner.get()) != 1 ||
            EVP_DigestUpdate(work.get(), message, length) != 1 ||
            EVP_DigestFinal_ex(work.get(), innerDigest, &innerLength) != 1 ||
            EVP_MD_CTX_copy_ex(work.get(), outer.get()) != 1 ||
            EVP_DigestUpdate(work.get(), innerDigest, innerLength) != 1 ||
            EVP_DigestFinal_ex(work.get(), digest, &digestLength) != 1) {
            throw std::runtime_error("HMAC-SHA256 failed");
        }
    }

    Context inner = New();
    Context outer = New();
    Context work = New();
};

// Defined here because unique_ptr needs the complete Hmac type to delete it.
CardSequence::~CardSequence() = default;
CardSequence::CardSequence(CardSequence&&) noexcept = default;
CardSequence& CardSequence::operator=(CardSequence&&) noexcept = default;

CardSequence::CardSequence(std::string serverSeed, const std::vector<std::string>& clientSeeds)
    : hmac_(std::make_unique<Hmac>(serverSeed)) {
    if (clientSeeds.size() > kMaxSeats) throw std::invalid_argument("more than four seats");
    for (const std::string& seed : clientSeeds) {
        // A malformed seed counts as an empty one instead of failing the match. The length byte
        // keeps seats apart: "ab" and "" give 2, a, b, 0, while "a" and "b" give 1, a, 1, b.
        const std::string_view used = IsClientSeed(seed) ? std::string_view(seed) : "";
        message_.push_back(static_cast<char>(used.size()));
        message_ += used;
    }
}

int CardSequence::Card(std::int64_t number) const {
    // Built in place: the server draws on its per-move path, which does not allocate.
    unsigned char message[kMaxMessage];
    std::copy(message_.begin(), message_.end(), message);
    std::size_t length = message_.size();
    length = PutBigEndian(message, length, static_cast<std::uint64_t>(number), 8);
    // A block rejects all 32 bytes with probability (4/256)^32; the next block follows.
    for (std::uint32_t block = 0;; ++block) {
        // Writes at `length` each time, so a new counter replaces the last one and the prefix and
        // card number stay.
        const std::size_t total = PutBigEndian(message, length, block, 4);
        unsigned char digest[32];
        hmac_->Sign(message, total, digest);
        for (unsigned char byte : digest) {
            if (const auto card = core::CardSource::CardFromByte(byte)) return *card;
        }
    }
}

std::string CardSequence::Commitment(std::string_view serverSeed, std::string_view matchId) {
    std::string input(serverSeed);
    input += matchId;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(input.data(), input.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    return ToHex(std::string_view(reinterpret_cast<const char*>(digest), length));
}

bool CardSequence::IsClientSeed(std::string_view seed) {
    return seed.size() <= MaxClientSeedLength && std::all_of(seed.begin(), seed.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::string CardSequence::NewSeed() {
    std::string seed(SeedBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(seed.data()), static_cast<int>(SeedBytes)) !=
        1) {
        throw std::runtime_error("random generator failed");
    }
    return seed;
}

std::string CardSequence::NewClientSeed() {
    return ToHex(NewSeed());
}

std::string CardSequence::ToHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // The unsigned type matters: a negative char would give a negative index. Byte 175 gives 10
    // and 15, "af".
    for (unsigned char c : bytes) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 0xF]);
    }
    return out;
}

std::string CardSequence::FromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) return {};
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        // One bad digit discards everything decoded so far, so callers never get a partial seed.
        if (high < 0 || low < 0) return {};
        out.push_back(static_cast<char>(high * 16 + low));
    }
    return out;
}

}  // namespace velmora::networking
