#pragma once

namespace velmora::engine {
class Node;
}

namespace velmora::lobby {

class LobbyController;
class StorePanelController;

// Fills the store's panel (960 x 1430, its title and back button made by the lobby) with
// the wallet, the scrolling item rows, their template and the panel's status line.
StorePanelController& BuildStorePanel(engine::Node& panel, LobbyController& lobby);

}  // namespace velmora::lobby
