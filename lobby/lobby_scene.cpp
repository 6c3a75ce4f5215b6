/*
 * Builds the lobby's node tree and connects it to one LobbyController. BuildLobbyScene creates the
 * controller on an inactive node and passes it to a build function per area; these create the
 * nodes, store pointers in the controller's public fields and give the buttons listeners that call
 * its methods. The node is activated at the very end, once those fields are filled. Frames are x,
 * y, width and height in the parent's space, with y growing upwards. Later siblings lie over
 * earlier ones, so the order of the build calls matters.
 */
#include "lobby/lobby_scene.hpp"

#include <functional>

#include "engine/engine.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/text_input.hpp"
#include "engine/ui/widgets.hpp"
#include "lobby/history_panel_scene.hpp"
#include "lobby/lobby_controller.hpp"
#include "lobby/name_prompt_controller.hpp"
#include "lobby/profile_stats_view.hpp"
#include "lobby/progress_panels_scene.hpp"
#include "lobby/social_panels_scene.hpp"
#include "lobby/store_panel_scene.hpp"
#include "lobby/waiting_panel_view.hpp"
#include "settings/settings_screen.hpp"
#include "ui/frame_layout.hpp"
#include "ui/match_palette.hpp"
#include "ui/pawn_piece.hpp"
#include "ui/rules_card.hpp"
#include "ui/safe_area_fitter.hpp"
#include "ui/wide_layout.hpp"

namespace velmora::lobby {

using engine::Color;
using engine::FontStyle;
using engine::Localized;
using engine::Node;
using engine::RectF;
using engine::Shape;
using engine::TextAnchor;
using presentation::MatchPalette;
namespace ui = layout;

namespace {

// The panels share one region between the header and the status line.
constexpr RectF kPanelFrame{60, 150, 960, 1430};
// In a panel 960 wide, a button from 50 to 910 leaves 50 free on both sides.
constexpr float kButtonX = 50;
constexpr float kButtonWidth = 860;
constexpr float kButtonHeight = 150;

const ui::TextStyle kButtonText{42, FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleCenter};
const ui::TextStyle kSectionText{30, FontStyle::Bold, MatchPalette::MutedText,
                                 TextAnchor::MiddleLeft};
const ui::TextStyle kTitleText{52, FontStyle::Bold, MatchPalette::PlateText,
                               TextAnchor::MiddleCenter};

const Color kBackColor{0.3f, 0.34f, 0.44f, 1};
const Color kOnlineColor = MatchPalette::Accent;
const Color kPrivateColor = MatchPalette::CardBack;
const Color kOfflineColor = MatchPalette::Seat(core::PlayerColor::Blue);
const Color kFriendsColor =
    MatchPalette::Darker(MatchPalette::Seat(core::PlayerColor::Green), 0.2f);

// Takes the text key, not the text, and localizes it here. The listeners passed in below capture
// the controller by reference, so it must live as long as its buttons can be pressed.
void AddButton(Node& parent, const char* name, RectF frame, const char* labelKey, Color fill,
               std::function<void()> action) {
    ui::MakeButton(parent, name, frame, Localized(labelKey), fill, kButtonText)
        .AddListener(std::move(action));
}

// A full-width button of the column, its top edge at `top`.
void AddRowButton(Node& parent, const char* name, float top, const char* labelKey, Color fill,
                  std::function<void()> action) {
    // A frame starts at its lower edge, so the height is taken off: a top of 990 gives a button
    // from 840 to 990.
    AddButton(parent, name, {kButtonX, top - kButtonHeight, kButtonWidth, kButtonHeight}, labelKey,
              fill, std::move(action));
}

// Gives a panel its frame, plate and title. BuildWaiting later looks the title up by its node name
// "Title", so that name must stay. The panel is left active; a build function that needs it hidden
// from the start does that itself.
Node& AddPanel(Node& root, const char* name, const char* titleKey) {
    Node& panel = ui::Child(root, name, kPanelFrame);
    ui::Fill(panel, MatchPalette::Plate, Shape::Kind::RoundedRectangle, 44).SetRaycastTarget(false);
    ui::Label(ui::Child(panel, "Title", {0, 1300, 960, 90}), Localized(titleKey), kTitleText);
    return panel;
}

// The button is named after its panel, as in "ModePanelBack". It leads home; a panel opened from
// the profile or from the rewards needs its own back button instead.
void AddBackButton(Node& panel, LobbyController& lobby) {
    AddButton(panel, (panel.Name() + "Back").c_str(), {kButtonX, 50, kButtonWidth, 130},
              "lobby.back", kBackColor, [&lobby] { lobby.ShowHome(); });
}

engine::TextInput& AddInput(Node& panel, const char* name, RectF frame,
                            const char* placeholderKey) {
    engine::TextInput& input =
        engine::widgets::MakeTextInput(panel, name, Localized(placeholderKey), 40);
    // The input is made without a frame, so it is placed by hand: both anchors go to the parent's
    // lower left corner, and the position is the frame's centre. The room code field {50, 470,
    // 560, 140} is thus placed at (330, 540).
    input.GetNode().Rect().SetAnchors({0, 0}, {0, 0});
    input.GetNode().Rect().SetSizeDelta(frame.Size());
    input.GetNode().Rect().SetAnchoredPosition(frame.Center());
    return input;
}

void BuildHeader(Node& root, LobbyController& lobby) {
    Node& header = ui::Child(root, "Header", {30, 1640, 1020, 250});
    ui::Fill(header, MatchPalette::Plate, Shape::Kind::RoundedRectangle, 40)
        .SetRaycastTarget(false);

    engine::Button& avatar =
        ui::MakeButton(header, "ProfileButton", {24, 70, 156, 156}, "",
                       MatchPalette::Darker(MatchPalette::Accent, 0.4f), kButtonText);
    // Centred in the button of 156: 28 on each side of a pawn of 100.
    Node& pawn = ui::Child(avatar.GetNode(), "Pawn", {28, 28, 100, 100});
    auto& piece = pawn.AddComponent<presentation::PawnPiece>();
    piece.SetColor(MatchPalette::Accent);
    // The pawn lies over the button, so it takes no raycasts and leaves the press to the button
    // beneath.
    piece.SetRaycastTarget(false);
    avatar.AddListener([&lobby] { lobby.ShowProfile(); });

    // Name, rank and wallet start empty; the controller keeps the pointers so that it can fill
    // them when data arrives.
    lobby.playerNameText =
        &ui::Label(ui::Child(header, "PlayerName", {204, 150, 790, 70}), "",
                   {48, FontStyle::Bold, MatchPalette::PlateText, TextAnchor::MiddleLeft});
    lobby.rankLevelText =
        &ui::Label(ui::Child(header, "RankLevel", {204, 84, 790, 56}), "",
                   {32, FontStyle::Bold, MatchPalette::Accent, TextAnchor::MiddleLeft});
    Node& walletStrip = ui::Child(header, "WalletStrip", {24, 14, 972, 50});
    lobby.walletText = &ui::Label(
        walletStrip, "", {28, FontStyle::Bold, MatchPalette::MutedText, TextAnchor::MiddleRight});
}

void BuildHome(Node& root, LobbyController& lobby) {
    Node& panel = ui::Child(root, "HomePanel", kPanelFrame);
    lobby.homePanel = &panel;
    const core::PlayerColor colors[] = {core::PlayerColor::Red, core::PlayerColor::Green,
                                        core::PlayerColor::Yellow, core::PlayerColor::Blue};
    for (int i = 0; i < 4; ++i) {
        // A step of 110 with pawns 90 wide puts the row between 270 and 690, which leaves 270 on
        // both sides of the 960 panel.
        Node& pawn = ui::Child(panel, "TitlePawn", {270 + 110.0f * i, 1280, 90, 90});
        auto& piece = pawn.AddComponent<presentation::PawnPiece>();
        piece.SetColor(MatchPalette::Seat(colors[i]));
        piece.SetRaycastTarget(false);
    }
    ui::Label(ui::Child(panel, "Title", {0, 1090, 960, 170}), Localized("lobby.title"),
              {128, FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleCenter});
    ui::Label(ui::Child(panel, "Subtitle", {0, 1020, 960, 70}), Localized("lobby.subtitle"),
              {32, FontStyle::Normal, MatchPalette::MutedText, TextAnchor::MiddleCenter});
    NamePromptController::Build(panel, lobby);

    // The three play rows step down by 175, leaving 25 between them. The last ends at 490, while
    // the friends row below reaches up to 475. AddWideLayout cuts the home panel at 480, inside
    // that gap, so moving either row means checking the cut as well.
    AddRowButton(panel, "PlayOnline", 990, "lobby.play_online", kOnlineColor,
                 [&lobby] { lobby.ShowModes(); });
    AddRowButton(panel, "PrivateRoom", 815, "lobby.private_room", kPrivateColor,
                 [&lobby] { lobby.ShowPrivate(); });
    AddRowButton(panel, "PlayOffline", 640, "lobby.play_offline", kOfflineColor,
                 [&lobby] { lobby.ShowOffline(); });
    AddButton(panel, "Friends", {kButtonX, 345, 420, 130}, "lobby.friends", kFriendsColor,
              [&lobby] { lobby.ShowFriends(); });
    AddButton(panel, "Notifications", {490, 345, 420, 130}, "lobby.inbox", kFriendsColor,
              [&lobby] { lobby.ShowNotifications(); });
    // Three buttons with gaps of 20 fill the column: 273 + 20 + 274 + 20 + 273 = 860.
    AddButton(panel, "Profile", {kButtonX, 195, 273, 130}, "lobby.profile", kBackColor,
              [&lobby] { lobby.ShowProfile(); });
    AddButton(panel, "Store", {343, 195, 274, 130}, "lobby.store",
              MatchPalette::Darker(kOnlineColor, 0.2f), [&lobby] { lobby.ShowStore(); });
    // Opened by the settings screen built last (see BuildLobbyScene).
    ui::MakeButton(panel, "Settings", {637, 195, 273, 130}, Localized("lobby.settings"), kBackColor,
                   kButtonText);
    const ui::TextStyle small{19, FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleCenter};
    // Each entry pairs a text key with the method its button calls. `names` below runs in
    // parallel, so entry i of both belongs to the same button. A further button needs an entry in
    // both arrays, a higher loop count and a narrower step.
    const std::pair<const char*, void (LobbyController::*)()> progress[] = {
        {"lobby.rewards", &LobbyController::ShowRewards},
        {"lobby.season", &LobbyController::ShowSeason},
        {"lobby.achievements", &LobbyController::ShowAchievements},
        {"lobby.events", &LobbyController::ShowEvents},
        {"lobby.tournament", &LobbyController::ShowTournament}};
    const char* names[] = {"Rewards", "Season", "Achievements", "Events", "Tournament"};
    for (int i = 0; i < 5; ++i) {
        // The step of 174 leaves 10 between buttons of 164. The fifth starts at 50 + 4 * 174 = 746
        // and ends at 910, the right edge of the column.
        ui::MakeButton(panel, names[i], {kButtonX + 174.0f * i, 40, 164, 130},
                       Localized(progress[i].first), MatchPalette::Darker(kPrivateColor, 0.15f),
                       small)
            .AddListener([&lobby, show = progress[i].second] { (lobby.*show)(); });
    }
}

void BuildModes(Node& root, LobbyController& lobby) {
    Node& panel = AddPanel(root, "ModePanel", "lobby.play_online");
    lobby.modePanel = &panel;
    // The four rows lie 180 apart, which leaves 30 between buttons of 150. The last one ends at
    // 540, well above the back button, whose top is at 180.
    AddRowButton(panel, "QuickOneVsOne", 1230, "lobby.quick_1v1", kOnlineColor,
                 [&lobby] { lobby.QuickOneVsOne(); });
    AddRowButton(panel, "RankedOneVsOne", 1050, "lobby.ranked_1v1",
                 MatchPalette::Seat(core::PlayerColor::Red), [&lobby] { lobby.RankedOneVsOne(); });
    AddRowButton(panel, "QuickFourPlayer", 870, "lobby.quick_4",
                 MatchPalette::Seat(core::PlayerColor::Green),
                 [&lobby] { lobby.QuickFourPlayer(); });
    AddRowButton(panel, "Private", 690, "lobby.private_room", kPrivateColor,
                 [&lobby] { lobby.ShowPrivate(); });
    AddBackButton(panel, lobby);
}

void BuildPrivate(Node& root, LobbyController& lobby) {
    Node& panel = AddPanel(root, "PrivatePanel", "lobby.private_room");
    lobby.privatePanel = &panel;
    ui::Label(ui::Child(panel, "CreateLabel", {kButtonX, 1220, kButtonWidth, 60}),
              Localized("lobby.create_room"), kSectionText);
    // These rows step by 170, tighter than on the mode panel, to leave room for the code entry
    // below: the third ends at 720, and the join label reaches up to 680.
    AddRowButton(panel, "CreateTwoClassic", 1210, "lobby.room_two", kPrivateColor,
                 [&lobby] { lobby.CreatePrivateTwoClassic(); });
    AddRowButton(panel, "CreateTwoQuick", 1040, "lobby.room_two_quick", kPrivateColor,
                 [&lobby] { lobby.CreatePrivateTwoQuick(); });
    AddRowButton(panel, "CreateFourClassic", 870, "lobby.room_four", kPrivateColor,
                 [&lobby] { lobby.CreatePrivateFourClassic(); });
    ui::Label(ui::Child(panel, "JoinLabel", {kButtonX, 620, kButtonWidth, 60}),
              Localized("lobby.join_with_code"), kSectionText);
    engine::TextInput& code =
        AddInput(panel, "JoinCode", {kButtonX, 470, 560, 140}, "lobby.room_code");
    // Wider than the six characters that JoinPrivateByCode accepts, so a code pasted with spaces
    // around it still fits; the controller trims it before checking the length.
    code.SetCharacterLimit(12);
    lobby.joinCodeInput = &code;
    AddButton(panel, "Join", {630, 470, 280, 140}, "lobby.join", kOnlineColor,
              [&lobby] { lobby.JoinPrivateByCode(); });
    AddBackButton(panel, lobby);
}

// One panel serves both public searches and private rooms. The parts that differ are handed to
// WaitingPanelView, while the code box, the pawns and Cancel belong to both.
void BuildWaiting(Node& root, LobbyController& lobby) {
    Node& panel = AddPanel(root, "WaitingPanel", "lobby.waiting_for_players");
    lobby.waitingPanel = &panel;
    // 700 wide from 130 on, so the box is centred in the panel.
    Node& codeBox = ui::Child(panel, "CodeBox", {130, 900, 700, 240});
    ui::Fill(codeBox, MatchPalette::Background, Shape::Kind::RoundedRectangle, 36)
        .SetRaycastTarget(false);
    // Sized for the widest text it shows, "QUICK MATCH", with room to spare.
    lobby.roomCodeText =
        &ui::Label(ui::Cover(codeBox, "RoomCode"), "",
                   {80, FontStyle::Bold, MatchPalette::Accent, TextAnchor::MiddleCenter});
    for (int i = 0; i < 4; ++i) {
        Node& pawn = ui::Child(panel, "WaitingPawn", {285 + 110.0f * i, 760, 70, 70});
        auto& piece = pawn.AddComponent<presentation::PawnPiece>();
        piece.SetColor(MatchPalette::Seat(core::ColorFromInt(i)));
        piece.SetRaycastTarget(false);
    }
    AddRowButton(panel, "CopyCode", 640, "lobby.copy_code", kPrivateColor,
                 [&lobby] { lobby.CopyRoomCode(); });
    // This panel has no back button: Cancel is the way out, because CancelWaiting also tells the
    // service that the player left the search or room.
    AddRowButton(panel, "Cancel", 460, "lobby.cancel", kBackColor,
                 [&lobby] { lobby.CancelWaiting(); });

    // The search's own lines, where a room has its copy button.
    Node& info = ui::Child(panel, "SearchInfo", {kButtonX, 480, kButtonWidth, 220});
    WaitingPanelView::Views views;
    // The title and the buttons are looked up by name because AddPanel and AddRowButton do not
    // return them. The names here must match the ones given when the nodes were made.
    views.title = panel.Find("Title")->GetComponent<engine::Text>();
    views.copyButton = panel.Find("CopyCode");
    views.searchInfo = &info;
    views.modeText =
        &ui::Label(ui::Child(info, "SearchMode", {0, 150, kButtonWidth, 60}), "",
                   {44, FontStyle::Bold, MatchPalette::PlateText, TextAnchor::MiddleCenter});
    views.waitedText =
        &ui::Label(ui::Child(info, "SearchWaited", {0, 80, kButtonWidth, 50}), "",
                   {34, FontStyle::Normal, MatchPalette::MutedText, TextAnchor::MiddleCenter});
    views.foundText =
        &ui::Label(ui::Child(info, "SearchFound", {0, 16, kButtonWidth, 50}), "",
                   {34, FontStyle::Normal, MatchPalette::MutedText, TextAnchor::MiddleCenter});
    AddRowButton(panel, "InviteFriends", 280, "lobby.invite_friends", kFriendsColor,
                 [&lobby] { lobby.ShowFriends(); });
    views.inviteButton = panel.Find("InviteFriends");
    // The search lines span 480 to 700 and the copy button 490 to 640, so the two must not be
    // visible together. The panel therefore starts with the lines hidden.
    info.SetActive(false);
    // The view receives its pointers at construction, so `views` has to be complete by this line.
    lobby.waitingView = &panel.AddComponent<WaitingPanelView>(views);
    // Hidden from the start, so that its buttons never cover the home screen's, even in the
    // frame before the controller starts.
    panel.SetActive(false);
}

void BuildProfile(Node& root, LobbyController& lobby) {
    Node& panel = AddPanel(root, "ProfilePanel", "profile.title");
    lobby.profilePanel = &panel;
    lobby.profileIdText =
        &ui::Label(ui::Child(panel, "PlayerId", {kButtonX, 1230, kButtonWidth, 50}), "",
                   {24, FontStyle::Normal, MatchPalette::MutedText, TextAnchor::MiddleCenter});
    ui::Label(ui::Child(panel, "NameLabel", {kButtonX, 1150, kButtonWidth, 50}),
              Localized("lobby.name"), kSectionText);
    engine::TextInput& name =
        AddInput(panel, "DisplayName", {kButtonX, 1030, kButtonWidth, 120}, "lobby.name");
    name.SetCharacterLimit(24);
    // SaveProfile takes no arguments, so the name and country inputs are handed to the controller
    // as pointers.
    lobby.displayNameInput = &name;
    ui::Label(ui::Child(panel, "CountryLabel", {kButtonX, 960, 420, 50}),
              Localized("lobby.country"), kSectionText);
    engine::TextInput& country =
        AddInput(panel, "Country", {kButtonX, 840, 420, 120}, "lobby.country_code");
    country.SetCharacterLimit(8);
    lobby.countryInput = &country;
    AddButton(panel, "Save", {490, 840, 420, 120}, "lobby.save", kOnlineColor,
              [&lobby] { lobby.SaveProfile(); });

    AddButton(panel, "CopyStats", {kButtonX, 700, 420, 100}, "lobby.copy_stats", kOnlineColor,
              [&lobby] { lobby.CopyProfileStats(); });
    // History and Progress share the width of one column: 205 + 10 + 205 = 420, from 490 to 910.
    AddButton(panel, "History", {490, 700, 205, 100}, "history.open", kOnlineColor,
              [&lobby] { lobby.ShowHistory(); });
    AddButton(panel, "Progress", {705, 700, 205, 100}, "progress.open", kOnlineColor,
              [&lobby] { lobby.ShowCharts(); });
    // The frame is named because it is used twice: to place the box in the panel and, as a size,
    // to lay out the table inside it. It ends at 680, 20 below the row of buttons.
    constexpr RectF statsFrame{kButtonX, 220, kButtonWidth, 460};
    Node& stats = ui::Child(panel, "Stats", statsFrame);
    ui::Fill(stats, MatchPalette::Background, Shape::Kind::RoundedRectangle, 30)
        .SetRaycastTarget(false);
    lobby.profileStatsView = &ProfileStatsView::Build(stats, statsFrame.Size());
    AddBackButton(panel, lobby);
}

// The history and progress panels, hidden from the start; their back buttons return to the
// profile.
void BuildHistory(Node& root, LobbyController& lobby) {
    Node& panel = AddPanel(root, "HistoryPanel", "history.title");
    BuildHistoryPanel(panel, lobby);
    AddButton(panel, "HistoryPanelBack", {kButtonX, 50, kButtonWidth, 130}, "lobby.back",
              kBackColor, [&lobby] { lobby.ShowProfile(); });
    panel.SetActive(false);
    // Not one of the panels from BuildProgress, which makes the rewards, season, chests,
    // achievements, events and tournament panels.
    Node& progress = AddPanel(root, "ProgressPanel", "progress.title");
    BuildProgressPanel(progress, lobby);
    AddButton(progress, "ProgressPanelBack", {kButtonX, 50, kButtonWidth, 130}, "lobby.back",
              kBackColor, [&lobby] { lobby.ShowProfile(); });
    progress.SetActive(false);
}

void BuildOffline(Node& root, LobbyController& lobby) {
    Node& panel = AddPanel(root, "OfflinePanel", "lobby.play_offline");
    lobby.offlinePanel = &panel;
    ui::Label(ui::Child(panel, "BotsLabel", {kButtonX, 1200, kButtonWidth, 60}),
              Localized("lobby.play_against_bot"), kSectionText);
    const Color easy = MatchPalette::Seat(core::PlayerColor::Green);
    const Color normal = MatchPalette::Seat(core::PlayerColor::Blue);
    // Yellow is darkened a little here, unlike the other seat colours taken for the strengths.
    const Color hard = MatchPalette::Darker(MatchPalette::Seat(core::PlayerColor::Yellow), 0.1f);
    const Color expert = MatchPalette::Seat(core::PlayerColor::Red);
    // Five strengths in rows of 130 (two pairs, then Master across), so that the two rows
    // below keep clear of the home panel's bottom row.
    constexpr float kRow = 130;
    // The pairs stand in two columns of 420, from 50 to 470 and from 490 to 910. The rows start
    // 150 apart, so a height of 130 leaves 20 between them.
    AddButton(panel, "Easy", {50, 1050, 420, kRow}, "lobby.easy", easy,
              [&lobby] { lobby.StartOfflineEasy(); });
    AddButton(panel, "Normal", {490, 1050, 420, kRow}, "lobby.normal", normal,
              [&lobby] { lobby.StartOfflineNormal(); });
    AddButton(panel, "Hard", {50, 900, 420, kRow}, "lobby.hard", hard,
              [&lobby] { lobby.StartOfflineHard(); });
    AddButton(panel, "Expert", {490, 900, 420, kRow}, "lobby.expert", expert,
              [&lobby] { lobby.StartOfflineExpert(); });
    AddButton(panel, "Master", {kButtonX, 750, kButtonWidth, kRow}, "lobby.master",
              MatchPalette::Darker(expert, 0.35f), [&lobby] { lobby.StartOfflineMaster(); });
    ui::Label(ui::Child(panel, "MoreLabel", {kButtonX, 670, kButtonWidth, 60}),
              Localized("lobby.more_ways"), kSectionText);
    AddButton(panel, "Local", {kButtonX, 520, kButtonWidth, kRow}, "lobby.local",
              MatchPalette::Accent, [&lobby] { lobby.StartLocalMultiplayer(); });
    AddButton(panel, "Practice", {kButtonX, 370, kButtonWidth, kRow}, "lobby.practice",
              MatchPalette::CardBack, [&lobby] { lobby.StartPractice(); });
    AddBackButton(panel, lobby);
}

void BuildStore(Node& root, LobbyController& lobby) {
    Node& panel = AddPanel(root, "StorePanel", "lobby.store");
    lobby.storePanel = &panel;
    // The content builder returns its controller, so panel and controller are both stored here,
    // side by side.
    lobby.storeController = &BuildStorePanel(panel, lobby);
    AddBackButton(panel, lobby);
    // Hidden from the start: its list would take the touches meant for the panels below
    // until the lobby's first frame sets the panels.
    panel.SetActive(false);
}

// A progression panel, hidden from the start like the store (its list would take touches).
Node& AddProgressPanel(Node& root, const char* name, const char* title, LobbyController& lobby,
                       void (*build)(Node&, LobbyController&), bool backToRewards = false) {
    Node& panel = AddPanel(root, name, title);
    // The builder is a plain function pointer, so a capturing lambda does not fit. It runs before
    // the back button is added, which makes the button the later sibling and keeps it above
    // content that reaches down to it.
    build(panel, lobby);
    AddButton(panel, (panel.Name() + "Back").c_str(), {kButtonX, 50, kButtonWidth, 130},
              "lobby.back", kBackColor, [&lobby, backToRewards] {
                  // The flag is captured by value, since the parameter is gone long before the
                  // button is pressed.
                  if (backToRewards) {
                      lobby.ShowRewards();
                  } else {
                      lobby.ShowHome();
                  }
              });
    panel.SetActive(false);
    return panel;
}

void BuildProgress(Node& root, LobbyController& lobby) {
    lobby.rewardsPanel =
        &AddProgressPanel(root, "RewardsPanel", "lobby.rewards", lobby, BuildRewardsPanel);
    lobby.seasonPanel =
        &AddProgressPanel(root, "SeasonPanel", "lobby.season_pass", lobby, BuildSeasonPanel);
    // The last argument sends the back button to the rewards panel instead of home.
    lobby.chestsPanel =
        &AddProgressPanel(root, "ChestsPanel", "lobby.chests", lobby, BuildChestsPanel, true);
    lobby.achievementsPanel = &AddProgressPanel(root, "AchievementsPanel", "lobby.achievements",
                                                lobby, BuildAchievementsPanel);
    lobby.eventsPanel =
        &AddProgressPanel(root, "EventsPanel", "lobby.events", lobby, BuildEventsPanel);
    // The returned panel is not stored here; ConfigureTournament is the method that sets the
    // controller's tournament fields.
    AddProgressPanel(root, "TournamentPanel", "lobby.tournament", lobby, BuildTournamentPanel);
}

// In a wide window the lobby has two columns: the header, the home screen's title and play
// buttons and the status line on the left; the home screen's other buttons, or the open panel,
// on the right. The home screen's lower buttons grow there, so that their small labels read.
void AddWideLayout(Node& canvas, const Node& home) {
    using Region = presentation::WideLayout::Region;
    // The left column shrinks to 0.74, so the full width of 1080 becomes about 799 and ends near
    // 839, clear of the right column at 959.
    constexpr float kLeftScale = 0.74f;
    constexpr float kPanelScale = 0.727f;
    presentation::WideLayout& wide = canvas.AddComponent<presentation::WideLayout>();
    // Each entry is an area of the tall layout, the place of its lower left corner in the wide
    // one, and a scale. The header area, 320 high, becomes 236.8, so starting at 1060 - 236.8 =
    // 823.2 puts its top at 1060. The panel area becomes about 1054 high and runs from 13 to 1067.
    wide.Configure({
        {{0, 1600, 1080, 320}, {40, 1060 - 320 * kLeftScale}, kLeftScale},
        {{0, 140, 1080, 1450}, {959, 13}, kPanelScale},
        {{0, 0, 1080, 140}, {40, 0}, kLeftScale},
    });
    // The home panel is cut at y 480 of its own space, between the play rows and the friends row,
    // so no button is split. The upper part shrinks to 684 high and goes left; the lower one grows
    // to 1056 by 528 and goes right, from x 824 to 1880.
    wide.Unfold(home, {
                          Region{{0, 480, 960, 950}, {40 + 34, 142}, 0.72f},
                          Region{{0, 0, 960, 480}, {824, 276}, 1.1f},
                      });
}

}  // namespace

void BuildLobbyScene(engine::Engine& engine) {
    Node& canvas = engine::widgets::MakeCanvas(engine, "LobbyCanvas").GetNode();
    canvas.Rect().Stretch();
    // The bands beside the reference frame in a window of another shape.
    engine.GetRenderer().SetClearColor(MatchPalette::Background);
    // The background is a child of the canvas, not of the safe area, so it also fills the margins
    // that the content keeps free.
    ui::Fill(ui::Cover(canvas, "Background"), MatchPalette::Background).SetRaycastTarget(false);

    // Everything the player reads or touches stays inside the safe area.
    Node& root = ui::Cover(canvas, "SafeArea");
    root.AddComponent<presentation::SafeAreaFitter>();

    Node& controllerNode = engine.CreateNode("LobbyController");
    // While the node is inactive the controller does not start, so Start cannot meet fields that
    // are still null because their panels have yet to be built.
    controllerNode.SetActive(false);
    LobbyController& lobby = controllerNode.AddComponent<LobbyController>();

    BuildHeader(root, lobby);
    BuildHome(root, lobby);
    BuildModes(root, lobby);
    BuildPrivate(root, lobby);
    BuildWaiting(root, lobby);
    BuildProfile(root, lobby);
    BuildHistory(root, lobby);
    BuildOffline(root, lobby);
    BuildStore(root, lobby);
    BuildSocialPanels(root, lobby);
    BuildProgress(root, lobby);
    // The status line belongs to the root and not to a panel, so it stays in view whichever panel
    // is open.
    lobby.statusText =
        &ui::Label(ui::Child(root, "Status", {40, 40, 1000, 100}), "",
                   {32, FontStyle::Bold, MatchPalette::PlateText, TextAnchor::MiddleCenter});
    // A failure message carries its reason and can be long, so it breaks into lines within the
    // 1000 wide box.
    lobby.statusText->SetHorizontalOverflow(engine::HorizontalOverflow::Wrap);
    // Comes after the panels so that the popup lies over whichever of them is open.
    BuildRoomInvitePopup(root, lobby);
    presentation::RulesCard& rules = presentation::RulesCard::Build(root);
    // The button is a child of the home panel, so it is hidden along with it. This needs BuildHome
    // to have set homePanel.
    presentation::RulesCard::BuildOpenButton(*lobby.homePanel, {730, 1290, 200, 80}, rules);
    // Built last, so that the settings screen covers everything when it opens.
    settings::SettingsScreen& settingsScreen = settings::SettingsScreen::Build(canvas);
    // The home screen's button was made without a listener because the settings screen did not
    // exist yet. The path has to match the two node names given in BuildHome. The captured
    // reference names the screen itself, not a local copy, so it stays valid after this function
    // returns.
    root.Find("HomePanel/Settings")->GetComponent<engine::Button>()->AddListener([&settingsScreen] {
        settingsScreen.Open();
    });
    AddWideLayout(canvas, *lobby.homePanel);
    // The last step: the controller may start from here on, so whatever it needs at its start has
    // to be set above.
    controllerNode.SetActive(true);
}

}  // namespace velmora::lobby
