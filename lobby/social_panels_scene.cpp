/*
 * Builds the node trees of the friends panel, the notifications panel and the room invite popup,
 * and connects them to their controllers and the lobby. Small helpers make the shared parts: the
 * plate with its title, the buttons, the scaled list and the status line. Each builder creates the
 * controller component first, then fills its pointers and gives the buttons callbacks that refer
 * to it. All three screens start hidden; the lobby or the popup's controller shows them later.
 */
#include "lobby/social_panels_scene.hpp"

#include <functional>

#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/scroll_list.hpp"
#include "engine/ui/text_input.hpp"
#include "engine/ui/widgets.hpp"
#include "lobby/friends_panel_controller.hpp"
#include "lobby/lobby_controller.hpp"
#include "lobby/notifications_panel_controller.hpp"
#include "lobby/room_invite_popup_controller.hpp"
#include "ui/frame_layout.hpp"
#include "ui/match_palette.hpp"
#include "ui/window_dim.hpp"

namespace velmora::lobby {
namespace {

using engine::Color;
using engine::FontStyle;
using engine::Node;
using engine::RectF;
using engine::Shape;
using engine::TextAnchor;
using presentation::MatchPalette;
namespace ui = layout;

// Frames are x, y, width and height, with y growing upwards from the parent's bottom edge. The
// frames of the children below are relative to their panel, not to the screen.
constexpr RectF kPanelFrame{60, 150, 960, 1430};
// The friend rows are laid out in list units 780 wide, in which their buttons stand apart;
// the list shows them a little larger.
constexpr float kListUnits = 780;
const ui::TextStyle kButtonText{40, FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleCenter};
const ui::TextStyle kTitleText{52, FontStyle::Bold, MatchPalette::PlateText,
                               TextAnchor::MiddleCenter};
const ui::TextStyle kStatusText{30, FontStyle::Bold, MatchPalette::MutedText,
                                TextAnchor::MiddleCenter};
const Color kBackColor{0.3f, 0.34f, 0.44f, 1};

Node& AddPanel(Node& root, const char* name, const char* titleKey) {
    Node& panel = ui::Child(root, name, kPanelFrame);
    // The plate is only a background, so it is kept out of pointer hit tests.
    ui::Fill(panel, MatchPalette::Plate, Shape::Kind::RoundedRectangle, 44).SetRaycastTarget(false);
    ui::Label(ui::Child(panel, "Title", {0, 1300, 960, 90}), engine::Localized(titleKey),
              kTitleText);
    // Hidden from the start; the controller is added to this node afterwards, while it is
    // inactive.
    panel.SetActive(false);
    return panel;
}

void AddButton(Node& parent, const std::string& name, RectF frame, const char* labelKey, Color fill,
               std::function<void()> action) {
    ui::MakeButton(parent, name, frame, engine::Localized(labelKey), fill, kButtonText)
        .AddListener(std::move(action));
}

// A scrolling list covering `frame` of `panel`, drawn `frame.width / units` times larger
// than its own units; returns the container of its rows.
Node& AddScaledList(Node& panel, const char* name, RectF frame, float units) {
    const float scale = frame.width / units;
    engine::ScrollList& list = engine::widgets::MakeScrollList(
        panel, name, MatchPalette::Darker(MatchPalette::Background, 0.1f));
    Node& node = list.GetNode();
    node.Rect().SetAnchors({0, 0}, {0, 0});
    // The size is given in list units, so the height is divided by the scale that enlarges it
    // again. For the friends list the scale is 860 / 780, about 1.10, and 810 becomes about 735
    // units, which are drawn 810 high.
    node.Rect().SetSizeDelta({units, frame.height / scale});
    // Placed by the centre of the frame, which for the friends list is (480, 715) in the panel.
    node.Rect().SetAnchoredPosition(frame.Center());
    node.Rect().SetScale(scale);
    return *list.Content();
}

// Fits between the bottom buttons, which end at 180, and the lists, which begin at 310. The label
// is written through target, so a caller can hand over a controller's field directly. Long
// messages wrap within the width.
Node& AddStatus(Node& panel, const char* name, engine::Text*& target) {
    Node& status = ui::Child(panel, name, {50, 200, 860, 90});
    target = &ui::Label(status, "", kStatusText);
    target->SetHorizontalOverflow(engine::HorizontalOverflow::Wrap);
    return status;
}

void BuildFriends(Node& root, LobbyController& lobby) {
    Node& panel = AddPanel(root, "FriendsPanel", "lobby.friends");
    auto& friends = panel.AddComponent<FriendsPanelController>();
    lobby.friendsPanel = &panel;
    lobby.friendsController = &friends;
    // The frame needs its panel and lobby before the player can open the screen, so they are set
    // along with the lobby's own pointers.
    friends.frame.panel = &panel;
    friends.frame.lobby = &lobby;

    engine::TextInput& input = engine::widgets::MakeTextInput(
        panel, "FriendUsername", engine::Localized("friends.username"), 40);
    input.GetNode().Rect().SetAnchors({0, 0}, {0, 0});
    input.GetNode().Rect().SetSizeDelta({560, 120});
    // The field spans x 50 to 610 and shares its row with the add button, which starts at 630. The
    // row's lower edge at 1150 clears the top of the list at 1120.
    input.GetNode().Rect().SetAnchoredPosition(RectF{50, 1150, 560, 120}.Center());
    input.SetCharacterLimit(24);
    friends.usernameInput = &input;
    // The callback holds a reference to the controller, which is a component of the panel that
    // also carries the button.
    AddButton(panel, "AddFriend", {630, 1150, 280, 120}, "friends.add", MatchPalette::Accent,
              [&friends] { friends.AddByUsername(); });

    friends.frame.contentRoot =
        &AddScaledList(panel, "FriendsList", {50, 310, 860, 810}, kListUnits);
    AddStatus(panel, "FriendsStatus", friends.frame.statusText);
    AddButton(panel, "FriendsRefresh", {50, 50, 420, 130}, "friends.refresh",
              MatchPalette::CardBack, [&friends] { friends.Refresh(); });
    AddButton(panel, "FriendsPanelBack", {490, 50, 420, 130}, "lobby.back", kBackColor,
              [&lobby] { lobby.CloseFriends(); });
}

void BuildNotifications(Node& root, LobbyController& lobby) {
    Node& panel = AddPanel(root, "NotificationsPanel", "notifications.title");
    auto& notifications = panel.AddComponent<NotificationsPanelController>();
    // The width equals the units, so the scale is 1. With no input row above it, this list can be
    // 960 high and reach up to 1270.
    Node& body = AddScaledList(panel, "NotificationsList", {50, 310, 860, 960}, 860);
    Node& bodyNode = body.GetEngine().CreateNode("NotificationsBody", &body);
    // The body is one long text instead of rows. It stretches across the container and hangs from
    // its top edge, 30 in from the left, right and top; the offsets from -3200 to -30 make it 3170
    // high.
    bodyNode.Rect().SetAnchors({0, 1}, {1, 1});
    bodyNode.Rect().SetPivot({0.5f, 1});
    bodyNode.Rect().SetOffsets({30, -3200}, {-30, -30});
    // Configure takes all its pointers at once, so the label is caught in a local variable first
    // instead of in a controller field.
    engine::Text* status = nullptr;
    AddStatus(panel, "NotificationsStatus", status);
    notifications.Configure(
        &panel,
        &ui::Label(bodyNode, "",
                   {32, FontStyle::Normal, MatchPalette::PlateText, TextAnchor::UpperLeft}),
        status, &lobby);
    lobby.ConfigureNotifications(&panel, &notifications);
    AddButton(panel, "NotificationsRefresh", {50, 50, 420, 130}, "friends.refresh",
              MatchPalette::CardBack, [&notifications] { notifications.Refresh(); });
    // Leaves through the notifications controller, whereas the friends panel's back button calls
    // the lobby directly.
    AddButton(panel, "NotificationsPanelBack", {490, 50, 420, 130}, "lobby.back", kBackColor,
              [&notifications] { notifications.Close(); });
}

}  // namespace

void BuildSocialPanels(Node& root, LobbyController& lobby) {
    BuildFriends(root, lobby);
    BuildNotifications(root, lobby);
}

void BuildRoomInvitePopup(Node& root, LobbyController& lobby) {
    // Covers the whole root, so the dimming lies over everything behind the box.
    Node& overlay = ui::Cover(root, "RoomInvitePopup");
    presentation::AddWindowDim(overlay, {0, 0, 0, 0.6f});
    // On a node of its own that stays active, so that it listens while the popup is hidden.
    auto& popup = root.GetEngine()
                      .CreateNode("RoomInvitePopupController", &root)
                      .AddComponent<RoomInvitePopupController>();
    popup.panel = &overlay;
    popup.lobby = &lobby;
    // The parts stack inside the 700 high box without touching: buttons from 50 to 200, status
    // from 240 to 340, the code from 360 to 560 and the title from 580 to 670.
    Node& box = ui::Child(overlay, "InviteBox", {110, 640, 860, 700});
    ui::Fill(box, MatchPalette::Plate, Shape::Kind::RoundedRectangle, 44).SetRaycastTarget(false);
    // Title, code and status start empty because OnInvite writes them for each invite before it
    // shows the overlay.
    popup.titleText = &ui::Label(ui::Child(box, "InviteTitle", {0, 580, 860, 90}), "", kTitleText);
    Node& codeBox = ui::Child(box, "InviteCodeBox", {130, 360, 600, 200});
    ui::Fill(codeBox, MatchPalette::Background, Shape::Kind::RoundedRectangle, 36)
        .SetRaycastTarget(false);
    popup.roomCodeText =
        &ui::Label(ui::Cover(codeBox, "InviteRoomCode"), "",
                   {88, FontStyle::Bold, MatchPalette::Accent, TextAnchor::MiddleCenter});
    popup.statusText =
        &ui::Label(ui::Child(box, "InviteStatus", {40, 240, 780, 100}), "", kStatusText);
    popup.statusText->SetHorizontalOverflow(engine::HorizontalOverflow::Wrap);
    // Both buttons are 380 wide with a gap of 20 between them and a margin of 40 at each side: 40
    // + 380 + 20 + 380 + 40 = 860.
    AddButton(box, "InviteAccept", {40, 50, 380, 150}, "lobby.join", MatchPalette::Accent,
              [&popup] { popup.Accept(); });
    AddButton(box, "InviteDismiss", {440, 50, 380, 150}, "invite.close", kBackColor,
              [&popup] { popup.Dismiss(); });
    // Only the overlay is switched off; the controller's node is its sibling under root, so it is
    // not affected.
    overlay.SetActive(false);
}

}  // namespace velmora::lobby
