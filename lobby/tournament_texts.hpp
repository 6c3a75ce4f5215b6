#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "protocol/tournament_records.hpp"

// The texts of the tournament panel, from the server's records alone.
namespace velmora::lobby {

// "REGISTRATION", "STARTING", "LIVE", "ADVANCING", "COMPLETED"; any other status upper-cased,
// "UNKNOWN" for none.
std::string TournamentStateLabel(const std::string* value);
// The name of the participant with that user id; "Player" for a blank name or a stranger, ""
// for a blank id.
std::string NameFor(const std::vector<networking::TournamentParticipantSnapshot>* participants,
                    std::string_view userId);
// Lost a finished game.
bool IsEliminated(std::string_view userId,
                  const std::vector<networking::TournamentGameSnapshot>* games);
// Round after round, a line per game of slots 0 to 7: "• A  vs  B   →   winner" or
// "   [LIVE]".
std::string BuildBracket(const networking::TournamentStateSnapshot* tournament,
                         const std::vector<networking::TournamentParticipantSnapshot>& participants,
                         const std::vector<networking::TournamentGameSnapshot>& games);
// "8/8 PLAYERS  •  LIVE  •  ROUND 2\nCHAMPION REWARD  1,500 COINS + 20 GEMS".
std::string TournamentSummary(const networking::TournamentStateSnapshot& tournament,
                              const networking::TournamentConfigSnapshot& config);

}  // namespace velmora::lobby
