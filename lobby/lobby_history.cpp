#include "lobby/lobby_controller.hpp"
#include "lobby/match_history_panel_controller.hpp"
#include "lobby/progress_charts_controller.hpp"

// The lobby's way to the player's match history and progress charts.
namespace velmora::lobby {

void LobbyController::ShowHistory() {
    ShowPanel(historyPanel);
    if (historyController) historyController->Open();
}

void LobbyController::ShowCharts() {
    ShowPanel(chartsPanel);
    if (chartsController) chartsController->Open();
}

}  // namespace velmora::lobby
