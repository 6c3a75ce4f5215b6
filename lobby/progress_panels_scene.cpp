/*
 * Builds the contents of the rewards, season, chests, achievements, events and tournament panels
 * and wires them to their controllers. The rewards panel is driven by the lobby controller
 * directly; the others each get a controller on a separate node, which receives the panel's
 * widgets through Configure and is then registered with the lobby. Scrolling panels hand over a
 * content node and a hidden row template, with the row pitch set after Configure. Button listeners
 * hold plain references to the lobby or a controller, so those objects must outlive the buttons.
 * Positions are fixed numbers in the panel's units, with y growing upwards.
 */
#include "lobby/progress_panels_scene.hpp"

#include <string>

#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/scroll_list.hpp"
#include "engine/ui/widgets.hpp"
#include "lobby/achievements_panel_controller.hpp"
#include "lobby/chests_panel_controller.hpp"
#include "lobby/claim_row_view.hpp"
#include "lobby/event_row_view.hpp"
#include "lobby/events_panel_controller.hpp"
#include "lobby/lobby_controller.hpp"
#include "lobby/season_panel_controller.hpp"
#include "lobby/tournament_panel_controller.hpp"
#include "ui/frame_layout.hpp"
#include "ui/match_palette.hpp"
#include "ui/picture_slot.hpp"

namespace velmora::lobby {

using engine::FontStyle;
using engine::Node;
using engine::RectF;
using engine::Shape;
using engine::TextAnchor;
using presentation::MatchPalette;
namespace ui = layout;

namespace {

constexpr float kRowWidth = 860;
constexpr float kRowGap = 14;
constexpr float kListTop = 1210;
// The status line covers 196 to 260, so a list that ends here stays 10 units above it.
constexpr float kListBottom = 270;

const ui::TextStyle kRowButtonText{22, FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleCenter};

engine::Text& StatusLine(Node& panel, const char* name) {
    engine::Text& status =
        ui::Label(ui::Child(panel, name, {50, 196, 860, 64}), "",
                  {28, FontStyle::Bold, MatchPalette::PlateText, TextAnchor::MiddleCenter});
    // Lets a long message, such as an error, break within the line's 860 units instead of running
    // past them.
    status.SetHorizontalOverflow(engine::HorizontalOverflow::Wrap);
    return status;
}

// A row: title and progress on the left, the reward in the middle, `buttons` claim buttons
// stacked on the right. Anchored at its top left, for lists; hidden until bound.
ClaimRowView& MakeRow(Node& parent, const std::string& name, RectF frame, int buttons) {
    // The row is placed by `frame` and left active here. The callers hide it, and MakeList also
    // gives its template the top left anchor.
    Node& row = ui::Child(parent, name, frame);
    ui::Fill(row, MatchPalette::Background, Shape::Kind::RoundedRectangle, 26)
        .SetRaycastTarget(false);
    const float h = frame.height;
    engine::Text& title =
        ui::Label(ui::Child(row, "Title", {26, h / 2, 330, h / 2 - 8}), "",
                  {30, FontStyle::Bold, MatchPalette::PlateText, TextAnchor::MiddleLeft});
    engine::Text& progress =
        ui::Label(ui::Child(row, "Progress", {26, 8, 330, h / 2 - 8}), "",
                  {26, FontStyle::Normal, MatchPalette::MutedText, TextAnchor::MiddleLeft});
    engine::Text& reward =
        ui::Label(ui::Child(row, "Reward", {360, 8, 206, h - 16}), "",
                  {22, FontStyle::Bold, MatchPalette::Accent, TextAnchor::MiddleCenter});
    reward.SetHorizontalOverflow(engine::HorizontalOverflow::Wrap);
    // The reward items' pictures beside the reward's lines, the first above the second.
    std::array<engine::Image*, 2> pictures{};
    for (int i = 0; i < 2; ++i) {
        // Two slots share the height with margins of 8 and a gap of 6: in a row 140 high each is
        // 59, the lower covering 8 to 67 and the upper 73 to 132.
        const float slot = (h - 22) / 2;
        pictures[static_cast<std::size_t>(i)] = &velmora::ui::MakePictureSlot(
            ui::Child(row, i == 0 ? "RewardPicture" : "RewardPicturePremium",
                      {570, i == 0 ? h / 2 + 3 : 8, 56, slot}));
    }
    // With a single button the second entries stay null, and Configure receives them that way.
    std::array<engine::Button*, 2> claim{};
    std::array<engine::Text*, 2> labels{};
    // Margins of 6 at top and bottom and 6 between buttons: two in a row 140 high get 61 each,
    // covering 73 to 134 and 6 to 67, while one in a row 150 high gets 138.
    const float buttonHeight =
        (h - 12 - 6 * static_cast<float>(buttons - 1)) / static_cast<float>(buttons);
    for (int i = 0; i < buttons; ++i) {
        const float top = h - 6 - (buttonHeight + 6) * static_cast<float>(i);
        engine::Button& button = ui::MakeButton(
            row, i == 0 ? "Claim" : "ClaimPremium", {630, top - buttonHeight, 216, buttonHeight},
            engine::Localized("rewards.claim"),
            i == 0 ? MatchPalette::Accent : MatchPalette::CardBack, kRowButtonText);
        claim[static_cast<std::size_t>(i)] = &button;
        // Relies on MakeButton giving its node a child named "Label" that carries a Text; the
        // result of Find is dereferenced unchecked.
        labels[static_cast<std::size_t>(i)] =
            button.GetNode().Find("Label")->GetComponent<engine::Text>();
    }
    ClaimRowView& view = row.AddComponent<ClaimRowView>();
    view.Configure(&title, &progress, &reward, claim, labels);
    view.rewardPictures = pictures;
    return view;
}

// An event's row: the banner (or its placeholder, with RETRY when the pack could not be
// fetched) across the top, the event's text below. Anchored at its top left; hidden until bound.
EventRowView& MakeEventRow(Node& parent, const std::string& name, RectF frame) {
    Node& row = ui::Child(parent, name, frame);
    ui::Fill(row, MatchPalette::Background, Shape::Kind::RoundedRectangle, 26)
        .SetRaycastTarget(false);
    // Measured down from the row's top: in a row 440 high the banner covers 174 to 420, and the
    // event text below gets 174 - 24 = 150 units, from 14 to 164.
    const RectF banner{20, frame.height - 20 - 246, 820, 246};
    engine::Image& art = engine::widgets::MakeImage(ui::Child(row, "Art", banner), "Picture");
    // Anchors at opposite corners with no size delta stretch the picture over the whole banner
    // node, and keeping the aspect prevents a differently shaped picture from being distorted.
    art.GetNode().Rect().SetAnchors({0, 0}, {1, 1});
    art.GetNode().Rect().SetSizeDelta({0, 0});
    art.SetPreserveAspect(true);
    art.SetRaycastTarget(false);
    // Takes the same rectangle as the picture, so either can stand in the banner's place. The
    // retry button is its child and therefore disappears along with it.
    Node& placeholder = ui::Child(row, "ArtPlaceholder", banner);
    ui::Fill(placeholder, MatchPalette::CardBack, Shape::Kind::RoundedRectangle, 22)
        .SetRaycastTarget(false);
    engine::Text& placeholderText =
        ui::Label(ui::Child(placeholder, "Label", {30, 92, 760, 62}), "",
                  {30, FontStyle::Bold, MatchPalette::PlateText, TextAnchor::MiddleCenter});
    engine::Button& retry = ui::MakeButton(
        placeholder, "RetryArt", {300, 16, 220, 70}, engine::Localized("events.retry"),
        MatchPalette::Accent, {30, FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleCenter});
    engine::Text& text =
        ui::Label(ui::Child(row, "EventText", {30, 14, 800, banner.y - 24}), "",
                  {30, FontStyle::Bold, MatchPalette::PlateText, TextAnchor::UpperLeft});
    EventRowView& view = row.AddComponent<EventRowView>();
    view.Configure(&art, &placeholder, &placeholderText, &retry, &text);
    return view;
}

// A scrolling list between the panel's header lines and its status line, and the hidden
// template its rows are copied from.
std::pair<Node*, Node*> MakeList(Node& panel, const std::string& name, float top, float rowHeight,
                                 int buttons) {
    engine::ScrollList& list = engine::widgets::MakeScrollList(panel, name);
    const float height = top - kListBottom;
    list.GetNode().Rect().SetAnchors({0, 0}, {0, 0});
    list.GetNode().Rect().SetSizeDelta({kRowWidth, height});
    // The position is that of the list's centre, hence the halves: for a top of 1160 the height is
    // 890 and the centre lies at (480, 715).
    list.GetNode().Rect().SetAnchoredPosition({50 + kRowWidth / 2, kListBottom + height / 2});
    ClaimRowView& row = MakeRow(panel, name + "Template", {0, 0, kRowWidth, rowHeight}, buttons);
    // Anchor and pivot at the top left let a copy be placed by its distance from the top of the
    // content, whatever height the content has.
    row.GetNode().Rect().SetAnchors({0, 1}, {0, 1});
    row.GetNode().Rect().SetPivot({0, 1});
    // The template hangs under the panel, not under the list's content, and stays inactive so that
    // only its copies are seen.
    row.GetNode().SetActive(false);
    return {list.Content(), &row.GetNode()};
}

template <class Controller>
Controller& ControllerNode(Node& panel, const char* name) {
    // On a node of its own, so that its actions run on while the panel is hidden.
    return panel.GetEngine().CreateNode(name).AddComponent<Controller>();
}

}  // namespace

void BuildRewardsPanel(Node& panel, LobbyController& lobby) {
    ui::MakeButton(panel, "ClaimDailyLogin", {50, 1120, 860, 130},
                   engine::Localized("rewards.claim_daily"), MatchPalette::Accent,
                   {40, FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleCenter})
        .AddListener([&lobby] { lobby.ClaimDailyLogin(); });
    // The lobby keeps a pointer to this text, as it does to the mission rows below, so the panel's
    // nodes must stay alive as long as the lobby uses them.
    lobby.dailyLoginStatusText =
        &ui::Label(ui::Child(panel, "DailyLoginStatus", {50, 1050, 860, 60}), "",
                   {32, FontStyle::Bold, MatchPalette::Accent, TextAnchor::MiddleCenter});
    ui::Label(ui::Child(panel, "MissionsLabel", {50, 980, 860, 60}),
              engine::Localized("rewards.daily_missions"),
              {30, FontStyle::Bold, MatchPalette::MutedText, TextAnchor::MiddleLeft});
    constexpr float kMissionHeight = 150;
    for (int i = 0; i < 3; ++i) {
        // Rows start at 970, 806 and 642, a pitch of 164. The last one ends at 492, well above the
        // chests button, whose top is at 320.
        const float top = 970 - (kMissionHeight + kRowGap) * static_cast<float>(i);
        ClaimRowView& row = MakeRow(panel, "Mission" + std::to_string(i),
                                    {50, top - kMissionHeight, kRowWidth, kMissionHeight}, 1);
        row.GetNode().SetActive(false);
        // Rows are appended from top to bottom, so an index in missionRows is also the position on
        // the panel. Building twice for the same lobby would add three more.
        lobby.missionRows.push_back(&row);
    }
    ui::MakeButton(panel, "OpenChests", {50, 200, 860, 120}, engine::Localized("lobby.chests"),
                   MatchPalette::CardBack,
                   {40, FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleCenter})
        .AddListener([&lobby] { lobby.ShowChests(); });
}

void BuildSeasonPanel(Node& panel, LobbyController& lobby) {
    engine::Text& title =
        ui::Label(ui::Child(panel, "SeasonTitle", {50, 1230, 860, 60}), "",
                  {36, FontStyle::Bold, MatchPalette::PlateText, TextAnchor::MiddleCenter});
    engine::Text& progress =
        ui::Label(ui::Child(panel, "SeasonProgress", {50, 1170, 560, 56}), "",
                  {30, FontStyle::Bold, MatchPalette::Accent, TextAnchor::MiddleLeft});
    engine::Text& premium =
        ui::Label(ui::Child(panel, "SeasonTrack", {610, 1170, 300, 56}), "",
                  {26, FontStyle::Bold, MatchPalette::MutedText, TextAnchor::MiddleRight});
    constexpr float kRowHeight = 140;
    // The pair comes back as content first, template second; both are Node pointers, so swapping
    // them would still compile. The 2 asks for a second claim button in each tier's row.
    const auto [content, rowTemplate] = MakeList(panel, "SeasonTiers", 1160, kRowHeight, 2);
    engine::Text& status = StatusLine(panel, "SeasonStatus");
    auto& season = ControllerNode<SeasonPanelController>(panel, "SeasonPanelController");
    season.Configure(&panel, content, rowTemplate, &title, &progress, &premium, &status, &lobby);
    // The distance from one row's top to the next, 140 + 14 = 154. It has to follow the template's
    // height, or copies overlap or drift apart.
    season.rowPitch = kRowHeight + kRowGap;
    lobby.seasonController = &season;
}

void BuildChestsPanel(Node& panel, LobbyController& lobby) {
    // Created ahead of the widgets, but configured only at the end, once every text and button
    // that Configure takes exists.
    auto& chests = ControllerNode<ChestsPanelController>(panel, "ChestsPanelController");
    // The index ties everything together: names, fills, texts, buttons, the four listeners and the
    // Configure arguments all use this order, so a reordering has to touch each of them.
    const char* names[] = {"FreeChest", "VictoryChest", "TournamentChest", "SeasonChest"};
    engine::Text* texts[4] = {};
    engine::Button* buttons[4] = {};
    const engine::Color fills[] = {MatchPalette::Accent, MatchPalette::Seat(core::PlayerColor::Red),
                                   MatchPalette::Seat(core::PlayerColor::Green),
                                   MatchPalette::CardBack};
    for (int i = 0; i < 4; ++i) {
        // Boxes of 210 at a pitch of 230 leave gaps of 20: the tops are 1260, 1030, 800 and 570,
        // and the last box ends at 360, clear of the status line.
        const float top = 1260 - 230.0f * static_cast<float>(i);
        Node& box = ui::Child(panel, names[i], {50, top - 210, 860, 210});
        ui::Fill(box, MatchPalette::Background, Shape::Kind::RoundedRectangle, 30)
            .SetRaycastTarget(false);
        texts[i] =
            &ui::Label(ui::Child(box, "Label", {30, 20, 520, 170}), "",
                       {36, FontStyle::Bold, MatchPalette::PlateText, TextAnchor::MiddleLeft});
        buttons[i] = &ui::MakeButton(box, std::string(names[i]) + "Open", {580, 45, 250, 120},
                                     engine::Localized("chests.open"), fills[i],
                                     {34, FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleCenter});
    }
    buttons[0]->AddListener([&chests] { chests.ClaimFree(); });
    buttons[1]->AddListener([&chests] { chests.ClaimVictory(); });
    buttons[2]->AddListener([&chests] { chests.ClaimTournament(); });
    buttons[3]->AddListener([&chests] { chests.ClaimSeason(); });
    engine::Text& status = StatusLine(panel, "ChestsStatus");
    chests.Configure(&panel, texts[0], texts[1], texts[2], texts[3], &status, buttons[0],
                     buttons[1], buttons[2], buttons[3], &lobby);
    lobby.chestsController = &chests;
}

void BuildAchievementsPanel(Node& panel, LobbyController& lobby) {
    constexpr float kRowHeight = 130;
    // With no header lines of its own, this list starts 60 higher than kListTop, at 1270, and so
    // is exactly 1000 high.
    const auto [content, rowTemplate] =
        MakeList(panel, "AchievementList", kListTop + 60, kRowHeight, 1);
    engine::Text& status = StatusLine(panel, "AchievementsStatus");
    auto& achievements =
        ControllerNode<AchievementsPanelController>(panel, "AchievementsPanelController");
    achievements.Configure(&panel, content, rowTemplate, &status, &lobby);
    achievements.rowPitch = kRowHeight + kRowGap;
    lobby.achievementsController = &achievements;
}

void BuildEventsPanel(Node& panel, LobbyController& lobby) {
    constexpr float kRowHeight = 440;  // three lines of Arabic under the banner
    constexpr float kListTopEdge = kListTop + 60;
    // Repeats the placement done in MakeList, because that function makes claim rows and this list
    // needs a template with an EventRowView. A change to the list's geometry there has to be made
    // here too.
    engine::ScrollList& list = engine::widgets::MakeScrollList(panel, "EventList");
    const float height = kListTopEdge - kListBottom;
    list.GetNode().Rect().SetAnchors({0, 0}, {0, 0});
    list.GetNode().Rect().SetSizeDelta({kRowWidth, height});
    list.GetNode().Rect().SetAnchoredPosition({50 + kRowWidth / 2, kListBottom + height / 2});
    EventRowView& row = MakeEventRow(panel, "EventListTemplate", {0, 0, kRowWidth, kRowHeight});
    row.GetNode().Rect().SetAnchors({0, 1}, {0, 1});
    row.GetNode().Rect().SetPivot({0, 1});
    row.GetNode().SetActive(false);
    // Lies over the upper part of the list, its lower edge 120 below the list's top, the same
    // distance that upcomingOffset is given further down.
    engine::Text& none =
        ui::Label(ui::Child(panel, "EventsText", {50, kListTopEdge - 120, kRowWidth, 100}), "",
                  {34, FontStyle::Bold, MatchPalette::PlateText, TextAnchor::MiddleCenter});
    engine::Text& status = StatusLine(panel, "EventsStatus");
    auto& events = ControllerNode<EventsPanelController>(panel, "EventsPanelController");
    events.Configure(&panel, list.Content(), &row.GetNode(), &none, &status, &lobby);
    // 440 + 14 = 454, from the same constant that sizes the template.
    events.rowPitch = kRowHeight + kRowGap;
    events.upcomingOffset = 120;
    lobby.eventsController = &events;
}

void BuildTournamentPanel(Node& panel, LobbyController& lobby) {
    // The title is not made here but looked up among the panel's nodes; without one, the
    // controller is given null.
    engine::Text* title =
        panel.Find("Title") ? panel.Find("Title")->GetComponent<engine::Text>() : nullptr;
    engine::Text& summary =
        ui::Label(ui::Child(panel, "TournamentSummary", {50, 1180, 860, 110}), "",
                  {30, FontStyle::Bold, MatchPalette::Accent, TextAnchor::MiddleCenter});
    summary.SetHorizontalOverflow(engine::HorizontalOverflow::Wrap);
    Node& box = ui::Child(panel, "BracketBox", {50, 490, 860, 680});
    ui::Fill(box, MatchPalette::Background, Shape::Kind::RoundedRectangle, 30)
        .SetRaycastTarget(false);
    engine::Text& bracket =
        ui::Label(ui::Child(box, "BracketText", {36, 24, 788, 632}), "",
                  {26, FontStyle::Bold, MatchPalette::PlateText, TextAnchor::UpperLeft});
    bracket.SetHorizontalOverflow(engine::HorizontalOverflow::Wrap);
    const ui::TextStyle buttonText{34, FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleCenter};
    // The captions of both buttons are only starting values: their label texts are passed to
    // Configure together with the buttons.
    engine::Button& action =
        ui::MakeButton(panel, "TournamentAction", {50, 310, 420, 150},
                       engine::Localized("tournament.register"), MatchPalette::Accent, buttonText);
    engine::Button& join = ui::MakeButton(panel, "TournamentJoin", {490, 310, 420, 150},
                                          engine::Localized("tournament.no_match"),
                                          MatchPalette::CardBack, buttonText);
    engine::Text& status = StatusLine(panel, "TournamentStatus");
    auto& tournament =
        ControllerNode<TournamentPanelController>(panel, "TournamentPanelController");
    // The listeners capture the controller by reference, so they can be added only after it has
    // been created, unlike the buttons themselves.
    action.AddListener([&tournament] { tournament.ToggleRegistration(); });
    join.AddListener([&tournament] { tournament.JoinAssignedMatch(); });
    tournament.Configure(&panel, title, &summary, &bracket, &status, &action,
                         action.GetNode().Find("Label")->GetComponent<engine::Text>(), &join,
                         join.GetNode().Find("Label")->GetComponent<engine::Text>(), &lobby);
    // Goes through a method rather than a plain field like the other controllers, as the lobby is
    // handed the panel as well.
    lobby.ConfigureTournament(&panel, &tournament);
}

}  // namespace velmora::lobby
