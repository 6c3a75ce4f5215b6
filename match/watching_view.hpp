#pragma once

#include "engine/event.hpp"
#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"

namespace velmora::engine {
class Button;
class Node;
class Text;
}  // namespace velmora::engine

namespace velmora::presentation {

// What a spectator has instead of a seat's controls: a "WATCHING" banner where the draw
// button was and a BACK that stops watching and returns to the lobby.
class SpectatorBanner : public engine::Component {
  public:
    explicit SpectatorBanner(engine::Button& back) : back_(back) {}

    // Builds the banner on `canvas` and its controller on `host`; hides `drawButton`.
    static SpectatorBanner& Build(engine::Node& canvas, engine::Node& host,
                                  engine::Button* drawButton);

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Task<> BackAsync();

    engine::Button& back_;
    engine::EventSubscription<> _backSubscription;
    bool leaving_ = false;
};

// "3 WATCHING" under the RULES button while anyone watches the online match, for the seats
// and the spectators alike; hidden while nobody does.
class SpectatorCountLabel : public engine::Component {
  public:
    explicit SpectatorCountLabel(engine::Node& label, engine::Text& text)
        : label_(label), text_(text) {}

    static SpectatorCountLabel& Build(engine::Node& canvas, engine::Node& host);

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void Show(int count);

    engine::Node& label_;
    engine::Text& text_;
    engine::EventSubscription<int> _countSubscription;
};

}  // namespace velmora::presentation
