#pragma once

#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/tasks/task.hpp"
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
    // Puts each button's picture over its label, one after the other (a pack's download is
    // shared); a button without a picture keeps its label. Buttons that Show adds meanwhile
    // are taken along.
    engine::Task<> LoadPicturesAsync();
    bool LoadingPictures() const { return loading_; }

  private:
    engine::Node* box_;
    MatchChatController* chat_;
    std::string kind_;
    float y_;
    engine::Color fill_;
    struct Entry {
        std::string id;
        engine::Node* button;
        ChatPicture picture;
        bool tried = false;
    };
    std::vector<Entry> buttons_;
    bool loading_ = false;
};

}  // namespace velmora::presentation
