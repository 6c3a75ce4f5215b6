#pragma once

#include <string>

namespace velmora::server {

// Lower-case hexadecimal of count secure random bytes.
std::string RandomHex(std::size_t count);
// count characters drawn uniformly from alphabet.
std::string RandomFromAlphabet(std::string_view alphabet, std::size_t count);

std::string HexEncode(std::string_view bytes);
std::string Sha256Hex(std::string_view bytes);

}  // namespace velmora::server
