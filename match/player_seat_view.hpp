#pragma once

#include <optional>
#include <string>

#include "engine/math.hpp"
#include "engine/scene/component.hpp"
#include "protocol/match_snapshot.hpp"

namespace velmora::engine {
class Graphic;
class Node;
class Text;
}  // namespace velmora::engine

namespace velmora::presentation {

// One colour's plate beside the board: name, level, turn glow, seconds left, connection
// marker (which also says when a bot plays for the seat) and microphone marker. It shows
// only what it is told; every operation skips a part that is not set.
class PlayerSeatView : public engine::Component {
  public:
    static constexpr engine::Color ConnectedColor{0.38f, 0.92f, 0.55f, 1};
    static constexpr engine::Color DisconnectedColor{0.95f, 0.38f, 0.38f, 1};
    static constexpr engine::Color BotColor{0.95f, 0.7f, 0.22f, 1};
    static constexpr engine::Color SpeakingColor{0.38f, 0.92f, 0.55f, 1};

    int Color() const { return color_; }
    const std::optional<std::string>& UserId() const { return userId_; }
    engine::Graphic* FrameImage() const { return frame_; }

    void Configure(int seatColor, engine::Graphic* frame, engine::Graphic* glow, engine::Text* name,
                   engine::Text* level, engine::Text* timer, engine::Text* mic,
                   engine::Text* connection);

    // The "YOU" mark, shown only on the plate of this device's player.
    void SetOwnMark(engine::Node* mark) { ownMark_ = mark; }
    void SetOwn(bool own);

    // None hides the plate and forgets the user id.
    void Bind(const networking::PlayerSnapshot* player);
    void SetTurn(bool active, float seconds);
    void SetTimer(float seconds);
    void SetConnected(bool connected);
    void SetBotControlled(bool controlled);
    void SetMicrophone(bool enabled);
    // The speaking light: the microphone marker lit while the player's voice is heard.
    void SetSpeaking(bool speaking);

    // The seconds as shown: counted up to the next whole number, never below 0.
    static std::string WholeSeconds(float seconds);

  private:
    void ShowSeconds(float seconds);
    std::optional<std::string> shownSeconds_;
    const char* shownMicKey_ = nullptr;
    void ShowMicrophone();
    int color_ = 0;
    engine::Graphic* frame_ = nullptr;
    engine::Graphic* glow_ = nullptr;
    engine::Text* name_ = nullptr;
    engine::Text* level_ = nullptr;
    engine::Text* timer_ = nullptr;
    engine::Text* mic_ = nullptr;
    engine::Text* connection_ = nullptr;
    engine::Node* ownMark_ = nullptr;
    std::optional<engine::Color> micColor_;
    bool micOpen_ = false;
    bool speaking_ = false;
    std::optional<std::string> userId_;
};

}  // namespace velmora::presentation
