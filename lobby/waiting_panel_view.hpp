#pragma once

#include <string>

#include "engine/localization/local_text.hpp"
#include "engine/scene/component.hpp"

namespace velmora::engine {
class Node;
class Text;
}  // namespace velmora::engine

namespace velmora::lobby {

// The waiting panel's two looks. A public search shows the search's own screen: its mode,
// the time waited (counted on the real clock while the panel shows) and the players found;
// a private room shows its code with the buttons that copy it and invite friends.
class WaitingPanelView : public engine::Component {
  public:
    struct Views {
        engine::Text* title = nullptr;
        engine::Node* copyButton = nullptr;
        // A room invites friends; a public search has nobody to invite.
        engine::Node* inviteButton = nullptr;
        engine::Node* searchInfo = nullptr;
        engine::Text* modeText = nullptr;
        engine::Text* waitedText = nullptr;
        engine::Text* foundText = nullptr;
    };

    static constexpr const char* SearchTitleKey = "lobby.finding_match";
    static constexpr const char* RoomTitleKey = "lobby.waiting_for_players";

    explicit WaitingPanelView(Views views) : views_(views) {}

    void ShowSearch(const std::string& modeKey, int players);
    void ShowRoom(int players);
    // Seats taken out of seats in all, as the server's snapshots of the match report them.
    void SetPlayersFound(int found, int players);
    bool Searching() const { return searching_; }

    // "WAITED  0:07" for 7 seconds.
    static engine::LocalText WaitedText(double seconds);

  protected:
    void Update() override;

  private:
    const Views views_;
    bool searching_ = false;
    double startedAt_ = 0;
    int shownSeconds_ = 0;
    int players_ = 0;
};

}  // namespace velmora::lobby
