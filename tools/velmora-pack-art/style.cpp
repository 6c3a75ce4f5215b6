/*
 * Turns catalogue items into drawing styles using only their text: the id is hashed into a hue and
 * a noise seed, and the pack name decides the family. DeriveStyles settles motifs in two passes,
 * first the items whose id names a design, then the rest, which look for a design still free in
 * their kind and pack. Style::Hsv later turns the stored hue into the colours of a picture.
 */
#include "style.hpp"

#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace velmora::packart {
namespace {

// FNV-1a: a stable hash of the id, the same on every machine and run.
std::uint32_t HashText(const std::string& text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        // The cast gives bytes above 127 the same value whether char is signed or not.
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return hash;
}

// The hues a pack's items take: warm metals and woods for the classic packs, the cool and
// vivid end of the wheel (cyan over violet to pink) for the neon ones.
float PackHue(bool neon, std::uint32_t hash) {
    const float t = static_cast<float>(hash % 1000) / 1000.0f;
    // A hash ending in 500 gives t = 0.5, so hue 0.70 for neon and 0.08 for classic.
    return neon ? 0.45f + 0.5f * t : 0.02f + 0.12f * t;
}

}  // namespace

Color Style::Hsv(float turn, float saturation, float value, float alpha) const {
    // Adding 10 keeps the sum positive for negative turns, since fmod keeps the sign: hue 0.02
    // turned by -0.05 becomes 0.97, and h = 5.82 falls in the last sector.
    float h = std::fmod(hue + turn + 10.0f, 1.0f) * 6;
    const float c = value * saturation;
    const float x = c * (1 - std::abs(std::fmod(h, 2.0f) - 1));
    // Lifting all channels by m makes the largest equal `value`.
    const float m = value - c;
    Color rgb;
    switch (static_cast<int>(h) % 6) {
        case 0:
            rgb = {c, x, 0};
            break;
        case 1:
            rgb = {x, c, 0};
            break;
        case 2:
            rgb = {0, c, x};
            break;
        case 3:
            rgb = {0, x, c};
            break;
        case 4:
            rgb = {x, 0, c};
            break;
        default:
            rgb = {c, 0, x};
            break;
    }
    return {rgb.r + m, rgb.g + m, rgb.b + m, alpha};
}

std::vector<Style> DeriveStyles(const std::vector<CatalogArt>& items,
                                const std::vector<MotifNames>& motifsOfItem) {
    // `motifsOfItem` is read with the same index as `items`, so it needs an entry for each item.
    std::vector<Style> styles(items.size());
    std::map<std::pair<std::string, std::string>, std::set<int>> taken;  // (kind, pack)
    std::vector<std::size_t> unnamed;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::uint32_t hash = HashText(items[i].id);
        Style& style = styles[i];
        style.neon = items[i].pack.find("neon") != std::string::npos;
        style.hue = PackHue(style.neon, hash);
        style.seed = hash;
        style.motif = -1;
        const auto& names = style.neon ? motifsOfItem[i].neon : motifsOfItem[i].classic;
        for (std::size_t m = 0; m < names.size(); ++m) {
            // The first name in list order wins. A named design is taken even if another item
            // already has it.
            if (items[i].id.find(names[m]) != std::string::npos) {
                style.motif = static_cast<int>(m);
                taken[{items[i].kind, items[i].pack}].insert(style.motif);
                break;
            }
        }
        if (style.motif < 0) unnamed.push_back(i);
    }
    // This waits until all named items are known, so a named design later in the list is not given
    // away first.
    for (const std::size_t i : unnamed) {
        Style& style = styles[i];
        const int count =
            static_cast<int>((style.neon ? motifsOfItem[i].neon : motifsOfItem[i].classic).size());
        std::set<int>& used = taken[{items[i].kind, items[i].pack}];
        // The shift leaves 24 bits, so the cast cannot turn negative. `count` is a divisor here,
        // so the family's list must not be empty.
        const int start = static_cast<int>(style.seed >> 8) % count;
        style.motif = start;
        for (int step = 0; step < count; ++step) {
            // The search wraps: with 3 designs, start 2 and designs 0 and 2 used, it tries 2, 0, 1
            // and takes 1. With none free, the start is kept and shared.
            const int candidate = (start + step) % count;
            if (!used.contains(candidate)) {
                style.motif = candidate;
                break;
            }
        }
        used.insert(style.motif);
    }
    return styles;
}

}  // namespace velmora::packart
