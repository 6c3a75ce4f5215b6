#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::networking {

// The cards of one online match, fixed before the first draw (docs/protocol.md, section
// 5.8). The server's secret seed (32 bytes) keys an HMAC-SHA256 over the seats' client
// seeds and the card's number; the first output byte up to 251 gives the card, as the
// byte mapping of core::CardSource does everywhere else.
class CardSequence {
  public:
    static constexpr std::size_t SeedBytes = 32;
    // A client seed on the wire: up to this many lower-case hexadecimal digits.
    static constexpr std::size_t MaxClientSeedLength = 64;

    // `serverSeed` is raw bytes; `clientSeeds` one per seat, in ascending colour order.
    CardSequence(std::string serverSeed, const std::vector<std::string>& clientSeeds);
    ~CardSequence();
    CardSequence(CardSequence&&) noexcept;
    CardSequence& operator=(CardSequence&&) noexcept;

    // Card `number` (1 for the match's first draw), 1 to 6. One thread at a time: it reuses
    // one digest state.
    int Card(std::int64_t number) const;

    // Lower-case hexadecimal SHA-256 of the seed's bytes followed by the match id's bytes.
    static std::string Commitment(std::string_view serverSeed, std::string_view matchId);
    static bool IsClientSeed(std::string_view seed);
    // SeedBytes bytes from OpenSSL's cryptographic generator.
    static std::string NewSeed();
    // A fresh client seed: NewSeed in hexadecimal.
    static std::string NewClientSeed();

    static std::string ToHex(std::string_view bytes);
    // Empty when `hex` is not an even number of hexadecimal digits.
    static std::string FromHex(std::string_view hex);

  private:
    struct Hmac;

    std::string message_;  // the client seeds' part of every HMAC message
    std::unique_ptr<Hmac> hmac_;
};

}  // namespace velmora::networking
