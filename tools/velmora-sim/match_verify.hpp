#pragma once

#include <ostream>
#include <string_view>

#include "protocol/card_sequence/stored_match_check.hpp"

namespace velmora::sim {

// Reads the export's JSON, prints the verdict and the card record; true when verified.
bool PrintVerification(std::ostream& out, std::string_view exportJson);

}  // namespace velmora::sim
