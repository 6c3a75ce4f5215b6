#pragma once

#include <string>

#include "engine/scene/component.hpp"

namespace velmora::engine {
class Node;
class Text;
}  // namespace velmora::engine

namespace velmora::presentation {

class MatchPresentationController;
class PlayerHudController;

// On a dialog over an online match (the surrender question, the chat): the server's turn
// timer runs on behind it, so the dialog shows the seconds left of the turn, the player's own
// or another's. Written only while the dialog is open.
class DialogTurnClock : public engine::Component {
  public:
    DialogTurnClock(engine::Node& dialog, engine::Text& text) : dialog_(dialog), text_(text) {}

  protected:
    void Start() override;
    void Update() override;

  private:
    engine::Node& dialog_;
    engine::Text& text_;
    const PlayerHudController* hud_ = nullptr;
    const MatchPresentationController* presenter_ = nullptr;
    std::string shown_;
};

}  // namespace velmora::presentation
