#pragma once

#include <cstdint>
#include <vector>

namespace velmora::presentation {

// The match's three effect sounds, synthesised at start as 16-bit mono WAV files in
// memory (no sound files to ship or load).
struct MatchSounds {
    static constexpr int SampleRate = 22050;

    // A short wooden tick for each cell a pawn walks.
    static std::vector<std::uint8_t> PawnStep();
    // A falling two-tone knock for a pawn sent back to its yard.
    static std::vector<std::uint8_t> Capture();
    // A soft swish of a card turning over.
    static std::vector<std::uint8_t> CardFlip();
};

}  // namespace velmora::presentation
