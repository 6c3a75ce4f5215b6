#pragma once

#include <vector>

#include "engine/event.hpp"
#include "engine/input/pointer_handlers.hpp"
#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"

namespace velmora::engine {
class Button;
class Node;
class Text;
}  // namespace velmora::engine

namespace velmora::presentation {

class PlayerSeatView;

// The in-match voice controls of an online match: joins the match's voice room with the
// user's voice settings, shows the voice state, and drives the microphone button, hold to
// talk (in push-to-talk mode only), the speaker mute for everyone, and a per-player mute on
// each seat plate's microphone marker; the plates show each player's microphone and who is
// speaking. Voice turned off by the server, and a missing or refused microphone, say so on
// the status line.
class VoiceMatchController : public engine::Component {
  public:
    static constexpr const char* MuteAllKey = "voice_mute_all";

    struct Views {
        engine::Button* micButton = nullptr;
        engine::Text* micLabel = nullptr;
        engine::Text* voiceStatus = nullptr;
        engine::Button* muteAllButton = nullptr;
        // The hold-to-talk button: shown only in push-to-talk mode.
        engine::Node* talkButton = nullptr;
        // The controls' own node, hidden while the result panel covers the match.
        engine::Node* bar = nullptr;
        engine::Node* resultPanel = nullptr;
        std::vector<PlayerSeatView*> seats;
        // One per seat: a tap mutes or unmutes that player for this user.
        std::vector<engine::Button*> seatMuteButtons;
    };

    explicit VoiceMatchController(Views views) : views_(std::move(views)) {}
    ~VoiceMatchController() override;

    void ToggleMicrophone();
    void BeginPushToTalk();
    void EndPushToTalk();
    void ToggleMuteAll();
    void ToggleParticipantMute(int seat);
    engine::Task<> ConnectVoiceAsync();

    bool Connecting() const { return _connecting; }
    bool PushToTalk() const { return _pushToTalk; }

  protected:
    void Start() override;
    void Update() override;

  private:
    void OnConnectionChanged(bool connected);
    void OnVoiceError(const std::string& message);
    void RefreshMicLabel();
    void RefreshSeats();
    void SetButton(bool enabled);
    // The microphone's controls off, with the reason on the status line.
    void DisableVoice(const char* reasonKey);
    // The status after a failed connection: what is wrong with the microphone, if anything.
    const char* FailureStatusKey();
    void SetStatus(const char* key);
    engine::Task<> StartAsync();

    Views views_;
    bool _connecting = false;
    bool _teamOnly = false;
    bool _pushToTalk = false;
    bool _openMic = false;
    bool _dataSaver = false;
    bool subscribed_ = false;
    engine::SubscriptionId connectionId_ = 0;
    engine::SubscriptionId errorId_ = 0;
};

// The hold-to-talk button: pressed opens the microphone, released or left closes it.
class PushToTalkButton : public engine::Component,
                         public engine::PointerDownHandler,
                         public engine::PointerUpHandler,
                         public engine::PointerEnterHandler,
                         public engine::PointerExitHandler {
  public:
    void Configure(VoiceMatchController* value) { controller_ = value; }
    void OnPointerDown(const engine::PointerEvent& event) override;
    void OnPointerUp(const engine::PointerEvent& event) override;
    // Entering only marks the button as under the finger, so that leaving it is reported.
    void OnPointerEnter(const engine::PointerEvent&) override {}
    void OnPointerExit(const engine::PointerEvent& event) override;

  private:
    VoiceMatchController* controller_ = nullptr;
};

}  // namespace velmora::presentation
