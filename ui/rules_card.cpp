/*
 * Builds a hidden overlay that explains a rule set: a dimmed panel, a box as tall as its lines
 * need, and a row per line with a drawn picture and a wrapped text. Build gets the rows from
 * RulesCardLines, and DrawPicture turns each row's picture kind into shapes on a 136-unit square.
 * The y axis points up, and later children lie over earlier ones, so the order of calls within a
 * picture matters. The node's active flag is the whole open state, changed by Open, Close and the
 * back key.
 */
#include "ui/rules_card.hpp"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "ui/frame_layout.hpp"
#include "ui/match_palette.hpp"
#include "ui/pawn_piece.hpp"
#include "ui/rules_card_lines.hpp"
#include "ui/window_dim.hpp"

namespace velmora::presentation {

using core::PlayerColor;
using engine::Color;
using engine::FontStyle;
using engine::Node;
using engine::RectF;
using engine::Shape;
using engine::TextAnchor;
using engine::Vec2;
namespace ui = layout;

namespace {

const Color kDim{0.02f, 0.03f, 0.07f, 0.82f};
const Color kCloseColor{0.3f, 0.34f, 0.44f, 1};
constexpr float kBoxWidth = 980;
// A row is 166 high and its picture 136, which leaves 15 above and below the picture.
constexpr float kLineHeight = 166;
constexpr float kPicture = 136;

// The points are fractions of the frame, so {1, 0.5f} is the middle of its right edge. Like the
// other picture parts, the shape takes no pointer input.
void Polygon(Node& parent, const char* name, RectF frame, std::vector<Vec2> points, Color color) {
    Shape& shape = ui::Child(parent, name, frame).AddComponent<Shape>();
    shape.SetKind(Shape::Kind::Polygon);
    shape.SetColor(color);
    shape.SetPoints(std::move(points));
    shape.SetRaycastTarget(false);
}

void Pawn(Node& parent, RectF frame, PlayerColor color) {
    PawnPiece& piece = ui::Child(parent, "Pawn", frame).AddComponent<PawnPiece>();
    piece.SetColor(MatchPalette::Seat(color));
    piece.SetRaycastTarget(false);
}

// A card face showing `number`, as the match's card shows it.
void MiniCard(Node& parent, RectF frame, int number) {
    Node& card = ui::Child(parent, "Card", frame);
    ui::Fill(card, MatchPalette::Lighter(MatchPalette::Accent, 0.8f), Shape::Kind::RoundedRectangle,
             10)
        .SetRaycastTarget(false);
    // The face is inset by 4 on each side, so the accent-coloured card under it shows as a rim.
    Node& face = ui::Child(card, "Face", {4, 4, frame.width - 8, frame.height - 8});
    ui::Fill(face, MatchPalette::CardFace, Shape::Kind::RoundedRectangle, 8)
        .SetRaycastTarget(false);
    // The digit's size follows the whole card's height, not the face's: a card 120 high gets size
    // 66, one 60 high gets 33.
    ui::Label(face, engine::Localized("common.number", number),
              {static_cast<int>(frame.height * 0.55f), FontStyle::Bold, MatchPalette::CardNumber,
               TextAnchor::MiddleCenter});
}

// The board's safe mark: a five-pointed star as a pentagon and five point triangles (each
// convex), in fractions of `frame`.
void Star(Node& parent, RectF frame, Color color) {
    Node& star = ui::Child(parent, "Star", frame);
    const auto at = [](double angle, double radius) {
        return Vec2{static_cast<float>(0.5 + radius * std::cos(angle)),
                    static_cast<float>(0.5 + radius * std::sin(angle))};
    };
    // Tips and inner corners alternate every 36 degrees, starting from the tip at 90 degrees. The
    // tips lie 0.5 from the centre and the inner corners 0.19, so the top tip is at (0.5, 1), on
    // the frame's edge.
    constexpr double step = std::numbers::pi / 5;
    constexpr double top = std::numbers::pi / 2;
    constexpr double inner = 0.19;
    std::vector<Vec2> pentagon;
    // The odd steps give the inner corners: 126, 198, 270, 342 and 54 degrees.
    for (int i = 0; i < 5; ++i) pentagon.push_back(at(top + step * (2 * i + 1), inner));
    Polygon(star, "Body", {0, 0, frame.width, frame.height}, pentagon, color);
    for (int i = 0; i < 5; ++i) {
        // Each triangle stands on one side of the pentagon, with the same two corners, so no gap
        // opens between them. For i = 0 the base runs from 54 to 126 degrees and the tip is at 90.
        Polygon(star, "Point", {0, 0, frame.width, frame.height},
                {at(top + step * (2 * i - 1), inner), at(top + step * 2 * i, 0.5),
                 at(top + step * (2 * i + 1), inner)},
                color);
    }
}

void Cell(Node& parent, RectF frame, Color color) {
    // The border is not stroked: the full square is filled in the line colour, and a square inset
    // by 3 on each side covers all but its rim.
    ui::Fill(ui::Child(parent, "Cell", frame), MatchPalette::GridLine).SetRaycastTarget(false);
    ui::Fill(ui::Child(parent, "CellInside",
                       {frame.x + 3, frame.y + 3, frame.width - 6, frame.height - 6}),
             color)
        .SetRaycastTarget(false);
}

void Cross(Node& parent, RectF frame) {
    const Color color = MatchPalette::NoMove;
    // Two thin bars along the diagonals, each a convex quadrilateral with its ends cut at the
    // frame's corners.
    Polygon(parent, "Cross", frame, {{0.08f, 0}, {0, 0.08f}, {0.92f, 1}, {1, 0.92f}}, color);
    Polygon(parent, "Cross", frame, {{0.92f, 0}, {1, 0.08f}, {0.08f, 1}, {0, 0.92f}}, color);
}

// Frames are in units of the 136 by 136 picture. A new RulesPicture value needs its own case here,
// or its row gets an empty picture.
void DrawPicture(Node& picture, RulesPicture kind) {
    switch (kind) {
        case RulesPicture::Card:
            MiniCard(picture, {34, 8, 80, 120}, 4);
            break;
        case RulesPicture::LeaveYard:
            MiniCard(picture, {0, 30, 60, 90}, 6);
            Polygon(picture, "Arrow", {62, 58, 22, 30}, {{0, 0}, {1, 0.5f}, {0, 1}},
                    MatchPalette::Accent);
            Pawn(picture, {84, 44, 52, 52}, PlayerColor::Red);
            break;
        case RulesPicture::Capture:
            Cell(picture, {18, 14, 100, 100}, MatchPalette::PathCell);
            Pawn(picture, {58, 30, 64, 64}, PlayerColor::Blue);
            // Red comes last and is larger, so it overlaps blue: red spans x 14 to 86, blue 58 to
            // 122.
            Pawn(picture, {14, 50, 72, 72}, PlayerColor::Red);
            break;
        case RulesPicture::SafeCell:
            Cell(picture, {18, 18, 100, 100}, MatchPalette::PathCell);
            Star(picture, {28, 28, 80, 80}, MatchPalette::SafeMark);
            break;
        case RulesPicture::Blockade:
            Cell(picture, {18, 14, 100, 100}, MatchPalette::PathCell);
            Pawn(picture, {20, 36, 60, 60}, PlayerColor::Green);
            Pawn(picture, {56, 36, 60, 60}, PlayerColor::Green);
            break;
        case RulesPicture::ExtraTurn:
            MiniCard(picture, {6, 22, 66, 100}, 6);
            MiniCard(picture, {64, 12, 66, 100}, 6);
            break;
        case RulesPicture::ThirdSix:
            // The cards start at x 6, 49 and 92, each 38 wide with gaps of 5. The cross is drawn
            // after them to lie on top.
            for (int i = 0; i < 3; ++i) MiniCard(picture, {6 + 43.0f * i, 38, 38, 60}, 6);
            Cross(picture, {24, 24, 88, 88});
            break;
        case RulesPicture::Home: {
            // The board's centre: the four colours' home triangles.
            const Vec2 middle{0.5f, 0.5f};
            // Each triangle takes one side of the square and meets the others in the middle: red
            // left, green top, yellow right, blue bottom.
            const std::pair<PlayerColor, std::vector<Vec2>> triangles[] = {
                {PlayerColor::Red, {{0, 0}, middle, {0, 1}}},
                {PlayerColor::Green, {{0, 1}, middle, {1, 1}}},
                {PlayerColor::Yellow, {{1, 1}, middle, {1, 0}}},
                {PlayerColor::Blue, {{1, 0}, middle, {0, 0}}}};
            for (const auto& [color, points] : triangles) {
                Polygon(picture, "Home", {18, 18, 100, 100}, points, MatchPalette::Seat(color));
            }
            Pawn(picture, {40, 40, 56, 56}, PlayerColor::Yellow);
            break;
        }
    }
}

}  // namespace

RulesCard& RulesCard::Build(Node& parent, const core::RulesetConfig& rules) {
    Node& panel = ui::Cover(parent, "RulesCard");
    AddWindowDim(panel, kDim);
    const std::vector<RulesCardLine> lines = RulesCardLines(rules);
    // The 290 is 120 above the rows for the title and 170 below them for the button, which spans
    // 40 to 170. Eight lines give 290 + 8 * 166 = 1618, and the box, centred on y 960, then runs
    // from 151 to 1769.
    const float height = 290 + kLineHeight * static_cast<float>(lines.size());
    Node& box = ui::Child(panel, "RulesBox", {50, 960 - height / 2, kBoxWidth, height});
    ui::Fill(box, MatchPalette::Plate, Shape::Kind::RoundedRectangle, 44);
    ui::Label(ui::Child(box, "RulesTitle", {0, height - 110, kBoxWidth, 80}),
              engine::Localized("rules.title"),
              {52, FontStyle::Bold, MatchPalette::PlateText, TextAnchor::MiddleCenter});
    float top = height - 120;
    int index = 0;
    for (const RulesCardLine& line : lines) {
        // Stepping down comes first because a frame starts at its lower edge. After the last row,
        // top is 170, just where the button ends.
        top -= kLineHeight;
        Node& row = ui::Child(box, "RulesLine" + std::to_string(index++),
                              {30, top, kBoxWidth - 60, kLineHeight});
        Node& picture =
            ui::Child(row, "Picture", {0, (kLineHeight - kPicture) / 2, kPicture, kPicture});
        ui::Fill(picture, MatchPalette::Background, Shape::Kind::RoundedRectangle, 24)
            .SetRaycastTarget(false);
        // The picture takes the reading side; what it shows reads as on the board.
        Node& art = ui::Cover(picture, "Art");
        art.SetMirroring(engine::LayoutMirroring::KeepLeftToRight);
        DrawPicture(art, line.picture);
        // The text starts 24 past the picture, at 160, and is 760 wide, so it ends at 920, the
        // row's full width. Change the widths together.
        engine::Text& text = ui::Label(
            ui::Child(row, "Text", {kPicture + 24, 0, kBoxWidth - 84 - kPicture, kLineHeight}),
            line.text, {32, FontStyle::Normal, MatchPalette::PlateText, TextAnchor::MiddleLeft});
        text.SetHorizontalOverflow(engine::HorizontalOverflow::Wrap);
    }
    ui::MakeButton(box, "RulesClose", {290, 40, 400, 130}, engine::Localized("rules.close"),
                   kCloseColor, {42, FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleCenter});
    RulesCard& card = panel.AddComponent<RulesCard>();
    // The card has to exist before the listener can refer to it, so the button is looked up again
    // by the name given above.
    box.Find("RulesClose")->GetComponent<engine::Button>()->AddListener([&card] { card.Close(); });
    // Hidden last, once the tree is complete; Start then waits for the first opening.
    panel.SetActive(false);
    return card;
}

engine::Button& RulesCard::BuildOpenButton(Node& parent, RectF frame, RulesCard& card,
                                           int textSize) {
    engine::Button& button =
        ui::MakeButton(parent, "RulesButton", frame, engine::Localized("rules.open"),
                       MatchPalette::CardBack, {textSize, FontStyle::Bold, {1, 1, 1, 1}});
    // The listener holds a reference, so the card must live as long as this button can be pressed.
    button.AddListener([&card] { card.Open(); });
    return button;
}

void RulesCard::Start() {
    // The subscription outlasts a closing. A back press on a closed card can at most set the
    // inactive node inactive again.
    backSubscription_ = {GetEngine().BackPressed(), [this] { Close(); }};
}

void RulesCard::OnDestroy() {
    // The listener holds this object, so it must not outlive it.
    backSubscription_.Reset();
}

void RulesCard::Open() {
    GetNode().SetActive(true);
}

void RulesCard::Close() {
    GetNode().SetActive(false);
}

bool RulesCard::IsOpen() const {
    return GetNode().ActiveSelf();
}

}  // namespace velmora::presentation
