#pragma once

#include <string>

#include "canvas.hpp"
#include "style.hpp"

namespace velmora::packart {

// How the pictures of one catalogue kind are drawn: the kind's name in the catalogue, the
// names of its designs per family, and the drawing of one item in its style.
struct KindArt {
    std::string kind;
    MotifNames motifs;
    Canvas (*draw)(const Style&);
};

// Pawn skins (128 px) are drawn light: the match multiplies them by the colour of their seat.
KindArt PawnArt();
// Seat frames (192 px): a border around a clear middle, drawn as a nine-slice of 48 pixels.
KindArt FrameArt();
// Boards (512 px): the ground under the cells, calm in the middle.
KindArt BoardArt();
// Card backs (192 x 272 px).
KindArt CardBackArt();
// Win effects (256 px), transparent around them.
KindArt WinEffectArt();
// Emojis (128 px) and stickers (192 px, die-cut with a white rim).
KindArt EmojiArt();
KindArt StickerArt();
// The default emoji and stickers every player keeps, one design for each id (`smile` the
// smiling face, `thumbs_up` the hand), drawn as the bought ones are.
KindArt DefaultEmojiArt();
KindArt DefaultStickerArt();
// Event banners (640 x 192 px), shown above the event in the events panel.
KindArt EventArt();

}  // namespace velmora::packart
