#pragma once

#include <functional>
#include <string>
#include <vector>

#include "canvas.hpp"

namespace velmora::packart {

// One picture of a pack: the pack's label, its path in the pack ("pawn/pawn_ember.png",
// the asset key the store names) and how it is drawn.
struct ArtItem {
    std::string pack;
    std::string path;
    std::function<Canvas()> draw;
};

// Pawn skins are drawn light: the match multiplies them by the colour of their seat.
std::vector<ArtItem> PawnArt();
// Seat frames: a border around a clear middle, drawn as a nine-slice of 48 pixels.
std::vector<ArtItem> FrameArt();
std::vector<ArtItem> BoardArt();
std::vector<ArtItem> CardBackArt();
std::vector<ArtItem> EffectArt();

}  // namespace velmora::packart
