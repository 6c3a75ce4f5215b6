#pragma once

#include <string>

#include "protocol/match_messages.hpp"
#include "protocol/match_snapshot.hpp"

namespace velmora::presentation {

// The words of an online match's end. For a seated player: "VICTORY" or "DEFEAT", and on
// the result panel a line on a surrender ("YOU SURRENDERED", with "PLACE 4 OF 4" in a
// four-player match that goes on without them, or "YOUR OPPONENT SURRENDERED") and a line with
// what the profile gained ("+16 RATING  •  +50 XP  •  +50 COINS" in a ranked match,
// "+50 XP  •  +50 COINS" otherwise; none when the server named no gains). For a watcher the
// winner's name (or colour) and " WINS"; an abandoned match says so.
struct OnlineResultTexts {
    std::string Status;
    std::string Panel;

    static constexpr const char* VictoryText = "VICTORY";
    static constexpr const char* DefeatText = "DEFEAT";
    static constexpr const char* AbandonedText = "MATCH ABANDONED";

    static OnlineResultTexts For(const networking::MatchSnapshot* snapshot, int localColor,
                                 const std::string& localUserId,
                                 const networking::MatchEndedMessage& ended);
};

// The name a seat plate or a status line shows for a seat: the saved display name, else
// the user name, else the colour's name.
std::string SeatLabel(const networking::MatchSnapshot* snapshot, int color);

}  // namespace velmora::presentation
