#pragma once

namespace velmora::engine {
class Node;
}

namespace velmora::lobby {

class LobbyController;

// The lobby's social screens, in the panel region of the lobby: the friends panel and the
// notifications panel (wired to the lobby), and the room invite popup over everything.
void BuildSocialPanels(engine::Node& root, LobbyController& lobby);
void BuildRoomInvitePopup(engine::Node& root, LobbyController& lobby);

}  // namespace velmora::lobby
