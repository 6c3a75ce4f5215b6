#pragma once

namespace velmora::engine {

// The reading direction the screens are laid out for. Right to left mirrors every layout
// horizontally (anchors, pivots and x positions flipped when the layout is computed) and
// swaps the left and right alignment of texts; the stored layout values never change.
enum class LayoutDirection { LeftToRight, RightToLeft };

// How a node takes part in a mirrored layout.
enum class LayoutMirroring {
    // Mirrored with its parent.
    Follow,
    // Stays where its stored values put it, while its children mirror inside it (a seat
    // plate beside its colour's corner shows its picture and name in reading order).
    KeepPlace,
    // The node and its whole subtree keep their geometry (the board, whose colours' places
    // are part of the game).
    KeepLeftToRight,
};

}  // namespace velmora::engine
