#pragma once

#include <optional>

#include "engine/event.hpp"
#include "engine/localization/local_text.hpp"
#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"
#include "protocol/room_records.hpp"

namespace velmora::engine {
class Node;
class Text;
}  // namespace velmora::engine

namespace velmora::lobby {

class LobbyController;

// Shows an incoming room invite in the lobby and joins the friend's private room with one
// press, handing over to the lobby's waiting screen. One invite is pending at a time: a
// newer one replaces the one shown.
class RoomInvitePopupController : public engine::Component {
  public:
    engine::Node* panel = nullptr;
    engine::Text* titleText = nullptr;
    engine::Text* roomCodeText = nullptr;
    engine::Text* statusText = nullptr;
    LobbyController* lobby = nullptr;

    void Accept();
    void Dismiss();
    void OnInvite(const networking::RoomInvitePayload& invite);
    const std::optional<networking::RoomInvitePayload>& Pending() const { return _pending; }

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Task<> AcceptAsync();
    void SetStatus(engine::LocalText value);

    std::optional<networking::RoomInvitePayload> _pending;
    bool _busy = false;
    engine::EventSubscription<const networking::RoomInvitePayload&> _invites;
};

}  // namespace velmora::lobby
