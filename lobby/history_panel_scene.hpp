#pragma once

namespace velmora::engine {
class Node;
}

namespace velmora::lobby {

class LobbyController;

// Fills the history panel (960 x 1430, its title and back button made by the lobby): a page
// of ended matches, NEWER and OLDER, the status line; and wires it to the lobby.
void BuildHistoryPanel(engine::Node& panel, LobbyController& lobby);
// Fills the progress panel (the same frame): the two charts of the last matches and the
// status line.
void BuildProgressPanel(engine::Node& panel, LobbyController& lobby);

}  // namespace velmora::lobby
