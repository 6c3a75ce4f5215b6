#pragma once

namespace velmora::engine {
class Node;
}

namespace velmora::lobby {

class LobbyController;

// Fill the progression panels (960 x 1430 each, their title and back button made by the
// lobby) and wire them to the lobby: the rewards panel with the daily login and the mission
// rows, the season pass, the chests, the achievements, the events and the tournament.
void BuildRewardsPanel(engine::Node& panel, LobbyController& lobby);
void BuildSeasonPanel(engine::Node& panel, LobbyController& lobby);
void BuildChestsPanel(engine::Node& panel, LobbyController& lobby);
void BuildAchievementsPanel(engine::Node& panel, LobbyController& lobby);
void BuildEventsPanel(engine::Node& panel, LobbyController& lobby);
// The tournament panel: summary, the bracket, register or leave, join the assigned match.
void BuildTournamentPanel(engine::Node& panel, LobbyController& lobby);

}  // namespace velmora::lobby
