#include "match/match_scene.hpp"

#include <array>
#include <span>
#include <string>
#include <tuple>

#include "engine/audio/audio.hpp"
#include "engine/engine.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/widgets.hpp"
#include "match/board_art.hpp"
#include "match/card_flip_animator.hpp"
#include "match/cosmetic_skin_controller.hpp"
#include "match/first_match_hint_controller.hpp"
#include "match/leave_match_controller.hpp"
#include "match/local_match_recorder.hpp"
#include "match/local_match_setup.hpp"
#include "match/match_scene_views.hpp"
#include "match/match_sounds.hpp"
#include "match/offline_match_controller.hpp"
#include "match/online_match_setup.hpp"
#include "match/online_match_status_controller.hpp"
#include "match/pawn_stack_badges.hpp"
#include "match/pawn_view.hpp"
#include "match/player_seat_view.hpp"
#include "match/replay_setup.hpp"
#include "settings/settings_service.hpp"
#include "ui/frame_layout.hpp"
#include "ui/match_launch.hpp"
#include "ui/match_palette.hpp"
#include "ui/pawn_piece.hpp"
#include "ui/replay_handoff.hpp"
#include "ui/rules_card.hpp"
#include "ui/seat_marks.hpp"
#include "ui/wide_layout.hpp"

namespace velmora::presentation {

using core::PlayerColor;
using engine::Color;
using engine::FontStyle;
using engine::Node;
using engine::RectF;
using engine::Shape;
using engine::TextAnchor;
namespace ui = layout;

namespace {

// Side of the square pawn node. The stack badge and the move marker in BuildPawn are placed by
// literals chosen for 58, so they have to be adjusted along with it.
constexpr float kPawnSize = 58;
constexpr float kPlateWidth = 420;
constexpr float kPlateHeight = 170;

// The seat and pawn lists are filled in this order, so changing it changes the index at which a
// view is found in them.
constexpr std::array<PlayerColor, 4> kColors{PlayerColor::Red, PlayerColor::Green,
                                             PlayerColor::Yellow, PlayerColor::Blue};

// Each plate sits beside its colour's yard: Red top left, Green top right, Yellow bottom
// right, Blue bottom left.
RectF PlateFrame(PlayerColor color) {
    // The side margins are equal: the right plates start at 1080 - 24 - 420 = 636 and end at 1056.
    // The left ones end at 444, which leaves a gap of 192 for the 170-wide card at 455. The upper
    // plates start 20 above the board frame, whose top is at 522 + 1040 = 1562, and the lower ones
    // end at 312 + 170 = 482, 40 below it.
    const float left = 24;
    const float right = 1080 - 24 - kPlateWidth;
    const float top = 1582;
    const float bottom = 312;
    switch (color) {
        case PlayerColor::Red:
            return {left, top, kPlateWidth, kPlateHeight};
        case PlayerColor::Green:
            return {right, top, kPlateWidth, kPlateHeight};
        case PlayerColor::Yellow:
            return {right, bottom, kPlateWidth, kPlateHeight};
        case PlayerColor::Blue:
            return {left, bottom, kPlateWidth, kPlateHeight};
    }
    // Reached by a value outside the four named colours, which gets a default rectangle instead of
    // a place on the screen.
    return {};
}

// The colour's mark over a pawn piece of `size` (or the skin's picture that replaces it),
// where the piece's body is.
void MarkPiece(Node& piece, float size, PlayerColor color, Color body) {
    const float side = size * 0.46f;
    Node& node =
        ui::Child(piece, "Mark", {(size - side) / 2, (size - side) / 2 + side * 0.08f, side, side});
    SeatMarkGraphic& mark = node.AddComponent<SeatMarkGraphic>();
    mark.SetMark(MarkOf(color));
    mark.SetColor(MarkInk(body));
}

PlayerSeatView& BuildSeatPlate(Node& canvas, PlayerColor color, const SeatStyle& style) {
    const Color seat = style.Seat(color);
    const RectF frame = PlateFrame(color);
    Node& plate = ui::Child(canvas, "Seat" + std::to_string(core::ToInt(color)), frame);
    // Beside its colour's corner in either direction; its picture and name follow the reading
    // order.
    plate.SetMirroring(engine::LayoutMirroring::KeepPlace);

    Node& glow = ui::Child(plate, "Glow", {-9, -9, frame.width + 18, frame.height + 18});
    engine::Graphic& glowShape = ui::Fill(glow, seat, Shape::Kind::RoundedRectangle, 34);
    glowShape.SetRaycastTarget(false);
    engine::Graphic& frameShape =
        ui::Fill(ui::Cover(plate, "Frame"), MatchPalette::Plate, Shape::Kind::RoundedRectangle, 28);
    frameShape.SetRaycastTarget(false);

    Node& badge = ui::Child(plate, "Badge", {18, 37, 96, 96});
    ui::Fill(badge, MatchPalette::Darker(seat, 0.45f), Shape::Kind::Ellipse)
        .SetRaycastTarget(false);
    Node& badgePawn = ui::Child(badge, "Pawn", {12, 12, 72, 72});
    PawnPiece& piece = badgePawn.AddComponent<PawnPiece>();
    piece.SetColor(seat);
    piece.SetRaycastTarget(false);
    MarkPiece(badgePawn, 72, color, seat);

    engine::Text& name =
        ui::Label(ui::Child(plate, "Name", {128, 88, 276, 56}), "",
                  {32, FontStyle::Bold, MatchPalette::PlateText, TextAnchor::MiddleLeft});
    engine::Text& level =
        ui::Label(ui::Child(plate, "Level", {128, 34, 100, 44}), "",
                  {26, FontStyle::Normal, MatchPalette::MutedText, TextAnchor::MiddleLeft});
    engine::Text& connection =
        ui::Label(ui::Child(plate, "Connection", {226, 34, 76, 44}), "",
                  {28, FontStyle::Bold, MatchPalette::PlateText, TextAnchor::MiddleLeft});
    engine::Text& mic =
        ui::Label(ui::Child(plate, "Mic", {300, 128, 104, 34}), "",
                  {20, FontStyle::Normal, MatchPalette::MutedText, TextAnchor::MiddleRight});

    Node& timerNode = ui::Child(plate, "Timer", {306, 30, 98, 54});
    ui::Fill(timerNode, MatchPalette::Darker(seat, 0.35f), Shape::Kind::RoundedRectangle, 27)
        .SetRaycastTarget(false);
    engine::Text& timer =
        ui::Label(timerNode, "", {34, FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleCenter});

    // Over the foot of the badge, in the seat's colour: this device's player sits here.
    Node& own = ui::Child(plate, "You", {14, 10, 104, 38});
    ui::Fill(own, MatchPalette::Darker(seat, 0.35f), Shape::Kind::RoundedRectangle, 19)
        .SetRaycastTarget(false);
    ui::Label(own, engine::Localized("match.plate.you"),
              {24, FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleCenter});
    own.SetActive(false);

    PlayerSeatView& view = plate.AddComponent<PlayerSeatView>();
    view.Configure(core::ToInt(color), &frameShape, &glowShape, &name, &level, &timer, &mic,
                   &connection);
    view.SetOwnMark(&own);
    view.SetTurn(false, 0);
    return view;
}

// The board picture fills the frame; the pawns live on the grid square inside it, whose
// rectangle is the one the grid map places them on.
Node& BuildBoard(Node& canvas, const SeatStyle& style, BoardView*& boardView) {
    constexpr float frameWidth = 14;
    Node& frame = ui::Child(canvas, "BoardFrame", {20, 522, 1040, 1040});
    // The colours' places are part of the game: the board is never mirrored.
    frame.SetMirroring(engine::LayoutMirroring::KeepLeftToRight);
    boardView = &frame.AddComponent<BoardView>();
    boardView->frameWidth = frameWidth;
    boardView->SetSeatStyle(style);
    return ui::Child(frame, "Board",
                     {frameWidth, frameWidth, 1040 - 2 * frameWidth, 1040 - 2 * frameWidth});
}

PawnView& BuildPawn(Node& board, PlayerColor color, int index, const SeatStyle& style,
                    PawnStackBadges& stacks) {
    Node& node = engine::Engine::Current().CreateNode(
        "Pawn" + OfflineMatchController::Key(color, index), &board);
    node.Rect().SetSizeDelta({kPawnSize, kPawnSize});
    PawnPiece& piece = node.AddComponent<PawnPiece>();
    piece.SetColor(style.Seat(color));
    MarkPiece(node, kPawnSize, color, style.Seat(color));
    PawnView& view = node.AddComponent<PawnView>();
    view.Initialize(color, index);
    view.Snap(board.Rect(), -1);

    Node& badge = ui::Child(node, "Stack", {30, 30, 36, 36});
    ui::Fill(badge, MatchPalette::CardNumber, Shape::Kind::Ellipse).SetRaycastTarget(false);
    engine::Text& count =
        ui::Label(badge, "", {20, FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleCenter});
    badge.SetActive(false);
    stacks.entries.push_back({&view, &count});

    // A movable pawn gets an arrow over its head: a dark outline around an orange point.
    Node& marker = ui::Child(node, "MoveMarker", {5, 56, 48, 40});
    for (const auto& [name, inset, color] : {std::tuple{"Outline", 0.0f, MatchPalette::CardNumber},
                                             std::tuple{"Point", 6.0f, MatchPalette::Accent}}) {
        Node& part = ui::Child(marker, name, {inset, inset * 1.4f, 48 - 2 * inset, 40 - 2 * inset});
        Shape& arrow = part.AddComponent<Shape>();
        arrow.SetKind(Shape::Kind::Polygon);
        arrow.SetColor(color);
        arrow.SetPoints({{0, 1}, {1, 1}, {0.5f, 0}});
        arrow.SetRaycastTarget(false);
    }
    view.SetMoveMarker(&marker);
    return view;
}

// Builds the card as a back and a face of equal size under one node, so that the animator can turn
// that node and swap the sides. The insets are literals worked out from the 170 by 238 holder, for
// example 170 - 2 * 12 = 146 for the trim, and do not follow if the holder changes.
CardFlipAnimator& BuildCard(Node& canvas) {
    Node& holder = ui::Child(canvas, "CardHolder", {455, 252, 170, 238});
    Node& card = ui::Cover(holder, "Card");

    Node& back = ui::Cover(card, "Back");
    ui::Fill(back, MatchPalette::CardBack, Shape::Kind::RoundedRectangle, 22)
        .SetRaycastTarget(false);
    Node& trim = ui::Child(back, "Trim", {12, 12, 146, 214});
    ui::Fill(trim, MatchPalette::CardBackTrim, Shape::Kind::RoundedRectangle, 14)
        .SetRaycastTarget(false);
    // Filled in the colour of the back again, so that the trim shows just as a band 6 units wide.
    Node& inner = ui::Child(trim, "Inner", {6, 6, 134, 202});
    ui::Fill(inner, MatchPalette::CardBack, Shape::Kind::RoundedRectangle, 10)
        .SetRaycastTarget(false);
    Node& emblem = ui::Child(inner, "Emblem", {27, 51, 80, 100});
    Shape& diamond = emblem.AddComponent<Shape>();
    diamond.SetKind(Shape::Kind::Polygon);
    diamond.SetColor(MatchPalette::Accent);
    diamond.SetPoints({{0.5f, 0}, {1, 0.5f}, {0.5f, 1}, {0, 0.5f}});
    diamond.SetRaycastTarget(false);

    Node& face = ui::Cover(card, "Face");
    ui::Fill(face, MatchPalette::CardFace, Shape::Kind::RoundedRectangle, 22)
        .SetRaycastTarget(false);
    Node& faceTrim = ui::Child(face, "Trim", {10, 10, 150, 218});
    ui::Fill(faceTrim, MatchPalette::Lighter(MatchPalette::Accent, 0.8f),
             Shape::Kind::RoundedRectangle, 14)
        .SetRaycastTarget(false);
    Node& faceInner = ui::Child(faceTrim, "Inner", {5, 5, 140, 208});
    ui::Fill(faceInner, MatchPalette::CardFace, Shape::Kind::RoundedRectangle, 10)
        .SetRaycastTarget(false);
    // Without a wrap width (labels break only at "\n") the turning card does not re-render
    // its number.
    engine::Text& number =
        ui::Label(ui::Cover(faceInner, "Number"), "",
                  {140, FontStyle::Bold, MatchPalette::CardNumber, TextAnchor::MiddleCenter});
    // The card starts with its back up; the animator receives both sides below.
    face.SetActive(false);

    // At full opacity the shine still lets the number show through.
    Node& shineNode = ui::Cover(card, "Shine");
    shineNode.AddComponent<engine::CanvasGroup>().SetAlpha(0.45f);
    // Starts fully transparent. Its own alpha is multiplied by the group's 0.45, so even at alpha
    // 1 it covers the number by less than half.
    engine::Graphic& shine =
        ui::Fill(shineNode, Color{1, 1, 1, 0}, Shape::Kind::RoundedRectangle, 22);
    shine.SetRaycastTarget(false);

    // Over the lower part of the card until the next draw, so that it can be read.
    Node& noMove = ui::Child(holder, "NoMove", {-35, 18, 240, 64});
    ui::Fill(noMove, MatchPalette::NoMove, Shape::Kind::RoundedRectangle, 20)
        .SetRaycastTarget(false);
    ui::Label(noMove, engine::Localized("match.no_move"),
              {34, FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleCenter});
    noMove.SetActive(false);

    CardFlipAnimator& animator = holder.AddComponent<CardFlipAnimator>();
    animator.card = &card;
    animator.backFace = &back;
    animator.frontFace = &face;
    animator.numberText = &number;
    animator.shine = &shine;
    return animator;
}

// The result in the strip below the lower seat plates (where the card button was), so
// that the final board and every plate stay in view. An invisible cover keeps taps off
// everything else. Online, the result (up to three lines) and the card check sit beside BACK
// TO LOBBY, and the card record (a line per seat) runs under them across the panel; a local
// match has no card record and offers REMATCH above BACK TO LOBBY.
struct ResultPanelViews {
    engine::Text* result = nullptr;
    engine::Text* cardCheckVerdict = nullptr;
    engine::Text* cardRecord = nullptr;
    engine::Button* back = nullptr;
    engine::Button* rematch = nullptr;
};

Node& BuildResultPanel(Node& canvas, ResultPanelViews& views, bool local) {
    Node& panel = ui::Cover(canvas, "ResultPanel");
    ui::Fill(panel, Color{0, 0, 0, 0});
    Node& rim = ui::Child(panel, "Rim", {24, 16, 1032, 280});
    ui::Fill(rim, MatchPalette::Accent, Shape::Kind::RoundedRectangle, 40).SetRaycastTarget(false);
    Node& box = ui::Child(rim, "Box", {6, 6, 1020, 268});
    ui::Fill(box, MatchPalette::Plate, Shape::Kind::RoundedRectangle, 36);
    ui::Label(ui::Child(box, "Title", {610, 228, 386, 34}), engine::Localized("match.over"),
              {24, FontStyle::Bold, MatchPalette::MutedText, TextAnchor::MiddleCenter});
    views.result = &ui::Label(
        ui::Child(box, "ResultText",
                  local ? engine::RectF{24, 40, 560, 188} : engine::RectF{24, 146, 560, 116}),
        "", {local ? 40 : 28, FontStyle::Bold, MatchPalette::PlateText, TextAnchor::MiddleCenter});
    views.cardCheckVerdict =
        &ui::Label(ui::Child(box, "CardCheckVerdict", {24, 114, 560, 32}), "",
                   {24, FontStyle::Bold, MatchPalette::Accent, TextAnchor::MiddleCenter});
    views.cardRecord =
        &ui::Label(ui::Child(box, "CardRecordText", {24, 6, 972, 108}), "",
                   {24, FontStyle::Normal, MatchPalette::MutedText, TextAnchor::MiddleCenter});
    const ui::TextStyle label{36, FontStyle::Bold, {1, 1, 1, 1}};
    views.back =
        &ui::MakeButton(box, "BackButton",
                        local ? engine::RectF{610, 18, 386, 96} : engine::RectF{610, 122, 386, 100},
                        engine::Localized("match.back_to_lobby"), MatchPalette::Accent, label);
    if (local) {
        views.rematch =
            &ui::MakeButton(box, "RematchButton", {610, 124, 386, 96},
                            engine::Localized("match.rematch"), MatchPalette::Accent, label);
    }
    return panel;
}

// In a wide window the board keeps its size on the left (on the right in a right-to-left
// language) and the strips above and below it in portrait stack beside it: the status line
// and the upper plates, the lower plates with the card, the buttons.
void AddWideLayout(Node& canvas) {
    constexpr float kColumnX = 1090;
    constexpr float kColumnScale = 0.75f;
    canvas.AddComponent<WideLayout>().Configure({
        {{0, 512, 1080, 1060}, {0, 10}, 1},
        {{0, 1572, 1080, 348}, {kColumnX, 799}, kColumnScale},
        {{0, 300, 1080, 212}, {kColumnX, 427}, kColumnScale},
        {{0, 0, 1080, 300}, {kColumnX, 20}, kColumnScale},
    });
}

// The span merely borrows the bytes. The callers pass a temporary vector that is destroyed at the
// end of their statement, so the bytes cannot be used through the span after that.
std::shared_ptr<engine::AudioClip> Clip(engine::Engine& engine,
                                        const std::vector<std::uint8_t>& wav) {
    return engine.GetAudio().LoadClip(std::span<const std::uint8_t>(wav));
}

}  // namespace

void BuildMatchScene(engine::Engine& engine) {
    Node& canvas = engine::widgets::MakeCanvas(engine, "MatchCanvas").GetNode();
    canvas.Rect().Stretch();
    AddWideLayout(canvas);

    // The clear colour is the background: a full-screen fill would cost as much again.
    engine.GetRenderer().SetClearColor(MatchPalette::Background);

    engine::Text& status =
        ui::Label(ui::Child(canvas, "Status", {30, 1770, 1020, 110}), "",
                  {54, FontStyle::Bold, MatchPalette::PlateText, TextAnchor::MiddleCenter});

    const SeatStyle style{settings::SettingsService::IsColorBlind()};
    std::vector<PlayerSeatView*> seats;
    for (PlayerColor color : kColors) seats.push_back(&BuildSeatPlate(canvas, color, style));

    BoardView* boardView = nullptr;
    Node& board = BuildBoard(canvas, style, boardView);
    PawnStackBadges& stacks = board.AddComponent<PawnStackBadges>();
    std::vector<PawnView*> pawns;
    for (PlayerColor color : kColors) {
        for (int index = 0; index < 4; ++index)
            pawns.push_back(&BuildPawn(board, color, index, style, stacks));
    }

    CardFlipAnimator& card = BuildCard(canvas);
    engine::Button& drawButton = ui::MakeButton(
        canvas, "DrawButton", {330, 70, 420, 140}, engine::Localized("match.draw_card"),
        MatchPalette::Accent, {46, FontStyle::Bold, {1, 1, 1, 1}});

    const scenes::MatchLaunch launch = scenes::MatchLaunch::Load(engine.GetStore());
    // A replay the lobby opened takes the place of either driver.
    const std::string replay = scenes::ReplayHandoff::Take(engine);
    const bool local = launch.IsLocal() && replay.empty();
    ResultPanelViews result;
    Node& resultPanel = BuildResultPanel(canvas, result, local);

    card.flipAudio = &engine.GetAudio();
    card.flipClip = Clip(engine, MatchSounds::CardFlip());

    MatchSceneViews views;
    views.boardRect = &board;
    views.boardView = boardView;
    views.noMoveBadge = card.GetNode().Find("NoMove");
    views.cardAnimator = &card;
    views.cardButton = &drawButton;
    views.pawns = std::move(pawns);
    views.seats = std::move(seats);
    views.sfxSource = &engine.GetAudio();
    views.pawnStepClip = Clip(engine, MatchSounds::PawnStep());
    views.captureClip = Clip(engine, MatchSounds::Capture());
    views.modeStatusText = &status;
    views.resultPanel = &resultPanel;
    views.resultText = result.result;
    views.cardCheckVerdict = result.cardCheckVerdict;
    views.cardRecordText = result.cardRecord;
    views.resultBackButton = result.back;
    views.resultRematchButton = result.rematch;

    CosmeticSkinController& skins =
        AddCosmeticSkins(engine, views, local ? core::ToInt(LocalMatchSetup::LocalColor) : -1);
    // The button between the upper seat plates, and the hint banner, lie under the dialogs
    // built next; the rules card covers everything once it is open.
    RulesCard& rules = RulesCard::Build(canvas);
    RulesCard::BuildOpenButton(canvas, {462, 1620, 156, 96}, rules);
    if (!replay.empty()) {
        AddReplay(canvas, std::move(views), replay);
    } else if (local) {
        OfflineMatchController& driver =
            engine.CreateNode("MatchDriver")
                .AddComponent<OfflineMatchController>(std::move(views), launch);
        skins.FollowResults(driver.ResultShown);
        driver.GetNode().AddComponent<LocalMatchRecorder>(driver);
        FirstMatchHintController::Build(canvas, &driver);
        LeaveMatchController::Build(canvas, driver);
    } else {
        FirstMatchHintController::Build(canvas, nullptr);
        AddOnlineMatchComponents(canvas, views);
    }
    rules.GetNode().SetSiblingIndex(static_cast<int>(canvas.ChildCount()) - 1);
}

}  // namespace velmora::presentation
