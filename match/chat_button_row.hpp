#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/math.hpp"
#include "match/chat_choices.hpp"

namespace velmora::engine {
class Node;
}

namespace velmora::presentation {

class MatchChatController;

// A row of the chat panel's buttons that each send one fixed message of `kind`, side by side
// across the chat box. Choices only ever grow (what a player owns is never taken away), so a
// new choice adds its button and the row is laid out again; a button once made stays.
class ChatButtonRow {
  public:
    ChatButtonRow(engine::Node& box, MatchChatController& chat, std::string kind, float y,
                  engine::Color fill);

    void Show(const std::vector<ChatChoice>& choices);
    std::size_t Size() const { return buttons_.size(); }

  private:
    engine::Node* box_;
    MatchChatController* chat_;
    std::string kind_;
    float y_;
    engine::Color fill_;
    std::vector<std::pair<std::string, engine::Node*>> buttons_;  // id, its button
};

}  // namespace velmora::presentation
