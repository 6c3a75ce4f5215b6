#pragma once

namespace velmora::engine {
class Node;
}

namespace velmora::presentation {

// The chat of an online match on `canvas`: the chat button beside the draw button and the
// chat panel (the list, the quick phrases, emoji and stickers, the input, the team toggle
// and the status line), wired to a MatchChatController.
void BuildMatchChat(engine::Node& canvas);

}  // namespace velmora::presentation
