#pragma once

#include <string>

#include "protocol/record_json.hpp"

namespace velmora::networking {

// The item id equipped in each cosmetic slot; empty when the slot has none (null on the
// wire reads as empty too).
struct EquippedSnapshot {
    std::string frame{};
    std::string card{};
    std::string pawn{};
    std::string board{};
    std::string winEffect{};
};
VELMORA_RECORD(EquippedSnapshot, frame, card, pawn, board, winEffect)

}  // namespace velmora::networking
