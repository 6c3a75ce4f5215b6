#pragma once

#include <string>

#include "engine/event.hpp"
#include "engine/scene/component.hpp"
#include "protocol/match_messages.hpp"
#include "protocol/match_snapshot.hpp"

namespace velmora::engine {
class Button;
class Node;
class Text;
}  // namespace velmora::engine

namespace velmora::networking {
class MatchRealtimeService;
struct CardCheckResult;
}  // namespace velmora::networking

namespace velmora::presentation {

// What an online match says in words: whose turn it is on the status line, and at the
// end who won, on the result panel whose button leads back to the lobby. Stays off in a
// local match.
class OnlineMatchStatusController : public engine::Component {
  public:
    static constexpr const char* YourTurnText = "YOUR TURN";
    static constexpr const char* WaitingText = "WAITING FOR PLAYERS...";
    static constexpr const char* YouWinText = "YOU WIN!";

    engine::Text* statusText = nullptr;
    engine::Node* resultPanel = nullptr;
    engine::Text* resultText = nullptr;
    engine::Text* cardCheckVerdict = nullptr;  // "Cards verified", or what failed
    engine::Text* cardRecordText = nullptr;    // the match's card record, a line per seat
    engine::Button* backButton = nullptr;

    // "YOU WIN!" for the local colour, else the winner's name (or colour) and " WINS".
    static std::string ResultText(const networking::MatchSnapshot* snapshot, int localColor,
                                  int winnerColor);
    // "YOUR TURN" for the local colour, else "TURN: " and the seat's name (or colour).
    static std::string TurnText(const networking::MatchSnapshot* snapshot, int localColor,
                                int turnColor);

    // One line per seat of the card check's record.
    static std::string CardRecordText(const networking::CardCheckResult* check);

    void ReturnToLobby();

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    int LocalColor() const;
    void SetStatus(const std::string& text);

    networking::MatchRealtimeService* _realtime = nullptr;
    engine::EventSubscription<const networking::MatchSnapshot&> _snapshotSubscription;
    engine::EventSubscription<const networking::TurnChangedMessage&> _turnSubscription;
    engine::EventSubscription<const networking::MatchEndedMessage&> _endedSubscription;
    engine::EventSubscription<> _backSubscription;
};

}  // namespace velmora::presentation
