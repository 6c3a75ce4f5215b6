#pragma once

#include <memory>
#include <vector>

namespace velmora::engine {
class Audio;
class AudioClip;
class Button;
class Node;
class Text;
}  // namespace velmora::engine

namespace velmora::presentation {

class BoardView;
class CardFlipAnimator;
class PawnView;
class PlayerSeatView;

// The views of the "Match" scene, built once and handed to the driver that runs the match
// (the local one or the online set) when it is made. Every one may be missing.
struct MatchSceneViews {
    // The board's rectangle, on which every pawn is placed.
    engine::Node* boardRect = nullptr;
    // The board picture, which greys the colours out of play.
    BoardView* boardView = nullptr;
    CardFlipAnimator* cardAnimator = nullptr;
    // Shown over the card while the card just revealed has no legal move.
    engine::Node* noMoveBadge = nullptr;
    engine::Button* cardButton = nullptr;
    // Sixteen pawn views, four per colour.
    std::vector<PawnView*> pawns;
    // One seat plate per colour.
    std::vector<PlayerSeatView*> seats;
    engine::Audio* sfxSource = nullptr;
    std::shared_ptr<engine::AudioClip> pawnStepClip;
    std::shared_ptr<engine::AudioClip> captureClip;
    engine::Text* modeStatusText = nullptr;
    engine::Node* resultPanel = nullptr;
    engine::Text* resultText = nullptr;
    // Online only: "Cards verified" (or what failed) and the match's card record.
    engine::Text* cardCheckVerdict = nullptr;
    engine::Text* cardRecordText = nullptr;
    engine::Button* resultBackButton = nullptr;
    // Local only: the same match again.
    engine::Button* resultRematchButton = nullptr;
};

}  // namespace velmora::presentation
