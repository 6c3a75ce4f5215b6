#pragma once

#include <cstdint>
#include <vector>

namespace velmora::bootstrap {

// The game's two music loops, composed here and synthesised at first use as 16-bit mono WAV
// files in memory: nothing to ship or license. Each loop ends where it begins, so it repeats
// without a seam.
struct MusicTracks {
    static constexpr int SampleRate = 22050;

    // Calm and slow, for the menus: soft chords with a plucked arpeggio.
    static std::vector<std::uint8_t> Lobby();
    // Brighter and quicker, for a match: bass on the beat, arpeggio and a light hat.
    static std::vector<std::uint8_t> Match();
};

}  // namespace velmora::bootstrap
