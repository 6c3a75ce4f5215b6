#pragma once

namespace velmora::lobby {

// A lobby panel with a controller of its own, as the lobby's PanelStack drives it: opened
// when it is shown (it fetches what it shows and renders it), closed by the player's back
// (its back button, Escape, the Back key), which leads where the panel says.
class Panel {
  public:
    virtual void Open() = 0;
    virtual void Close() = 0;

  protected:
    ~Panel() = default;
};

}  // namespace velmora::lobby
