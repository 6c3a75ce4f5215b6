#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/player_color.hpp"
#include "engine/event.hpp"

namespace velmora::presentation {

class PawnView;

// The pawn views of a match by their key, the colour number, a colon and the pawn index
// ("2:3" for Yellow pawn 3), with their clicks and steps routed to the driver that holds
// them. Both drivers find their pawns here.
class PawnBoard {
  public:
    using Handler = std::function<void(PawnView&)>;

    static std::string Key(int color, int index);

    // Initialises `view` with its own colour and index, files it under its key and routes
    // its Clicked and Stepped events to the handlers.
    void Add(PawnView& view, Handler clicked, Handler stepped);
    PawnView* View(int color, int index) const;
    PawnView* View(core::PlayerColor color, int index) const;
    void ClearSelectable();
    // Forgets every view and unsubscribes from them.
    void Clear();

  private:
    std::map<std::string, PawnView*> views_;
    std::vector<engine::EventSubscription<PawnView&>> subscriptions_;
};

}  // namespace velmora::presentation
