/*
 * Builds one row for a pending request: a line of text and two buttons that report through a
 * single callback, true for accept and false for decline. No state is kept here; the row lives in
 * the node tree, and what an answer does is up to the caller.
 */
#include "lobby/friend_request_row_view.hpp"

#include "engine/scene/node.hpp"
#include "engine/ui/button.hpp"
#include "ui/list_rows.hpp"
#include "ui/match_palette.hpp"

namespace velmora::lobby {
namespace {

using engine::Color;
using engine::FontStyle;
using engine::TextAnchor;
using presentation::MatchPalette;

constexpr Color kRowColor{0.1f, 0.11f, 0.17f, 0.96f};
constexpr Color kDeclineColor{0.3f, 0.34f, 0.44f, 1};

}  // namespace

// Both listeners capture `answer` by copy: the parameter is gone once Make returns, while the
// buttons can be pressed much later.
engine::Node& FriendRequestRowView::Make(engine::Node& list, const std::string& userId,
                                         const std::string& name, float top,
                                         std::function<void(bool accept)> answer) {
    // The user id in the node's name keeps the rows of different senders apart.
    engine::Node& row = layout::MakeListRow(list, RowPrefix + userId, Height, top, kRowColor);
    layout::RowText(row, "Name", engine::Localized("notifications.friend_request_from", name),
                    {0.27f, 0.5f}, {420, 96}, 28, FontStyle::Bold, MatchPalette::PlateText,
                    TextAnchor::MiddleLeft)
        .SetHorizontalOverflow(engine::HorizontalOverflow::Wrap);
    // Apart by 20 list units, so that neither is pressed for the other.
    layout::RowButton(row, "AcceptRequest", engine::Localized("friends.accept"), {0.66f, 0.5f},
                      {150, 84}, MatchPalette::Accent, 26, {1, 1, 1, 1})
        .AddListener([answer] { answer(true); });
    layout::RowButton(row, "DeclineRequest", engine::Localized("notifications.decline"),
                      {0.865f, 0.5f}, {170, 84}, kDeclineColor, 26, {1, 1, 1, 1})
        .AddListener([answer] { answer(false); });
    return row;
}

}  // namespace velmora::lobby
