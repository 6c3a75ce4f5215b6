#pragma once

#include <string>

namespace velmora::server {

// Bytes from the operating system's cryptographic generator.
std::string RandomBytes(std::size_t count);
// Lower-case hexadecimal of count random bytes.
std::string RandomHex(std::size_t count);
// count characters drawn uniformly from alphabet.
std::string RandomFromAlphabet(std::string_view alphabet, std::size_t count);

std::string HexEncode(std::string_view bytes);
std::string Sha256Hex(std::string_view bytes);

}  // namespace velmora::server
