#include "lobby/lobby_controller.hpp"
#include "lobby/match_history_panel_controller.hpp"

// The lobby's way to the player's match history.
namespace velmora::lobby {

void LobbyController::ShowHistory() {
    ShowPanel(historyPanel);
    if (historyController) historyController->Open();
}

}  // namespace velmora::lobby
