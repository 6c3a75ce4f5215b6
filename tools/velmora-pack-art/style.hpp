#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canvas.hpp"
#include "catalog_items.hpp"

namespace velmora::packart {

// How one item is drawn, derived from the item alone: its pack gives the family (the neon
// packs glow on dark grounds, the others are lit materials) and the palette's range of hues,
// its id gives the hue within that range, the seed of its noise, and its motif, one of the
// designs its kind has for the family.
struct Style {
    bool neon = false;
    int motif = 0;
    float hue = 0;  // 0 to 1 around the colour wheel
    std::uint32_t seed = 0;

    // A colour of the item's palette: its hue turned by `turn`, then saturation and value.
    Color Hsv(float turn, float saturation, float value, float alpha = 1) const;
};

// The designs of one kind for one family, by name: an item whose id contains a name takes
// that design, the others a free one picked by the id's hash.
struct MotifNames {
    std::vector<std::string> classic;
    std::vector<std::string> neon;
};

// The styles of `items`, in their order. Items of one kind and pack take different motifs
// while the kind has designs left.
std::vector<Style> DeriveStyles(const std::vector<CatalogArt>& items,
                                const std::vector<MotifNames>& motifsOfItem);

}  // namespace velmora::packart
