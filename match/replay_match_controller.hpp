#pragma once

#include <optional>
#include <vector>

#include "engine/event.hpp"
#include "engine/scene/component.hpp"
#include "match/match_scene_views.hpp"
#include "match/pawn_board.hpp"
#include "protocol/card_sequence/card_sequence_verifier.hpp"
#include "protocol/card_sequence/match_replay_records.hpp"
#include "protocol/card_sequence/match_turn_replay.hpp"

namespace velmora::engine {
class Button;
class Text;
}  // namespace velmora::engine

namespace velmora::presentation {

class ReplayScrubBar;

// The replay's own controls, under the board where a live match has its card button.
struct ReplayControlViews {
    engine::Button* leave = nullptr;
    engine::Button* stepBack = nullptr;
    engine::Button* play = nullptr;
    engine::Text* playLabel = nullptr;
    engine::Button* stepForward = nullptr;
    engine::Button* speed = nullptr;
    engine::Text* speedLabel = nullptr;
    ReplayScrubBar* scrub = nullptr;
};

// Plays an ended match again from its stored cards and moves, in place of a live driver:
// the rules rebuild the match after every card (ReplayMatchTurns), and the views show the
// match as it stood then, with the card of that turn. Play and pause, one card forward or
// back, speeds x1 to x8, the scrub bar over the cards; at the end the result, with the card
// check of the stored match (VerifyMatch, over the check live matches run) for an online
// match.
class ReplayMatchController : public engine::Component {
  public:
    static constexpr double SecondsPerCard = 1.2;
    static constexpr int Speeds[] = {1, 2, 4, 8};

    ReplayMatchController(MatchSceneViews views, ReplayControlViews controls,
                          networking::MatchReplayResponse replay);

    void Play();
    void Pause();
    void TogglePlay();
    void StepForward();
    void StepBack();
    // Shows the match after `cards` cards (0: before the first).
    void SeekTo(int cards);
    void CycleSpeed();

    bool Playing() const { return playing_; }
    int Speed() const { return Speeds[speedIndex_]; }
    int Shown() const { return shown_; }
    int CardCount() const { return static_cast<int>(timeline_.steps.size()); }
    // The match as the views show it now.
    const core::MatchState& ShownState() const;
    // The card of the turn shown; none before the first.
    std::optional<networking::ExportedCard> ShownCard() const;
    const networking::CardCheckResult& CardCheck() const { return check_; }
    // The stored cards did not replay whole: what did not fit (the replay stops before it).
    const std::string& Problem() const { return timeline_.problem; }
    bool LocalMatch() const { return local_; }

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Show();
    void ShowCard();
    void ShowStatus();
    void ShowResult(bool shown);
    void BindSeats();
    void ReturnToLobby();

    MatchSceneViews views_;
    ReplayControlViews controls_;
    networking::MatchReplayResponse replay_;
    networking::MatchTurnReplay timeline_;
    networking::CardCheckResult check_;
    bool local_ = false;
    PawnBoard board_;
    int shown_ = 0;
    bool playing_ = false;
    std::size_t speedIndex_ = 0;
    double nextCardAt_ = 0;
    // The card the card view shows, or is turning to; 0 while it shows none.
    int cardOnView_ = 0;
    std::vector<engine::EventSubscription<>> buttons_;
    engine::EventSubscription<float> scrubbed_;
};

}  // namespace velmora::presentation
