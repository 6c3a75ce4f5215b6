#include "lobby/lobby_scene.hpp"

#include <functional>

#include "app/frame_layout.hpp"
#include "app/settings_screen.hpp"
#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "lobby/local_start_menu.hpp"
#include "match/board_art.hpp"
#include "match/match_palette.hpp"

namespace velmora::lobby {

using engine::Color;
using engine::FontStyle;
using engine::Node;
using engine::RectF;
using engine::Shape;
using engine::TextAnchor;
using presentation::MatchPalette;
namespace ui = layout;

namespace {

const ui::TextStyle kButtonText{42, FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleCenter};
const ui::TextStyle kSectionText{30, FontStyle::Bold, MatchPalette::MutedText,
                                 TextAnchor::MiddleLeft};

void AddButton(Node& parent, const char* name, RectF frame, const char* label, Color fill,
               std::function<void()> action) {
    ui::MakeButton(parent, name, frame, label, fill, kButtonText).AddListener(std::move(action));
}

void AddTitle(Node& canvas) {
    const core::PlayerColor colors[] = {core::PlayerColor::Red, core::PlayerColor::Green,
                                        core::PlayerColor::Yellow, core::PlayerColor::Blue};
    for (int i = 0; i < 4; ++i) {
        Node& pawn = ui::Child(canvas, "TitlePawn", {330 + 110.0f * i, 1700, 90, 90});
        auto& piece = pawn.AddComponent<presentation::PawnPiece>();
        piece.SetColor(MatchPalette::Seat(colors[i]));
        piece.SetRaycastTarget(false);
    }
    ui::Label(ui::Child(canvas, "Title", {0, 1500, 1080, 170}), "VELMORA",
              {128, FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleCenter});
    ui::Label(ui::Child(canvas, "Subtitle", {0, 1430, 1080, 70}),
              "DRAW A CARD. RACE YOUR PAWNS HOME.",
              {32, FontStyle::Normal, MatchPalette::MutedText, TextAnchor::MiddleCenter});
}

}  // namespace

void BuildLobbyScene(engine::Engine& engine) {
    Node& canvas = engine.CreateNode("LobbyCanvas");
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::CanvasScaler>().SetReferenceResolution({1080, 1920});
    canvas.Rect().Stretch();
    ui::Fill(ui::Cover(canvas, "Background"), MatchPalette::Background).SetRaycastTarget(false);
    AddTitle(canvas);

    LocalStartMenu& menu = canvas.AddComponent<LocalStartMenu>();
    Node& panel = ui::Child(canvas, "OfflinePanel", {60, 230, 960, 1150});
    ui::Fill(panel, MatchPalette::Plate, Shape::Kind::RoundedRectangle, 44).SetRaycastTarget(false);

    ui::Label(ui::Child(panel, "BotsLabel", {50, 1040, 860, 70}), "PLAY AGAINST A BOT",
              kSectionText);
    const Color easy = MatchPalette::Seat(core::PlayerColor::Green);
    const Color normal = MatchPalette::Seat(core::PlayerColor::Blue);
    const Color hard = MatchPalette::Darker(MatchPalette::Seat(core::PlayerColor::Yellow), 0.1f);
    const Color expert = MatchPalette::Seat(core::PlayerColor::Red);
    AddButton(panel, "Easy", {50, 880, 420, 150}, "EASY", easy,
              [&menu] { menu.StartOfflineEasy(); });
    AddButton(panel, "Normal", {490, 880, 420, 150}, "NORMAL", normal,
              [&menu] { menu.StartOfflineNormal(); });
    AddButton(panel, "Hard", {50, 710, 420, 150}, "HARD", hard,
              [&menu] { menu.StartOfflineHard(); });
    AddButton(panel, "Expert", {490, 710, 420, 150}, "EXPERT", expert,
              [&menu] { menu.StartOfflineExpert(); });

    ui::Label(ui::Child(panel, "MoreLabel", {50, 590, 860, 70}), "MORE WAYS TO PLAY", kSectionText);
    AddButton(panel, "Local", {50, 430, 860, 150}, "TWO PLAYERS, ONE DEVICE", MatchPalette::Accent,
              [&menu] { menu.StartLocalMultiplayer(); });
    AddButton(panel, "Practice", {50, 260, 860, 150}, "PRACTICE", MatchPalette::CardBack,
              [&menu] { menu.StartPractice(); });

    settings::SettingsScreen& settingsScreen = settings::SettingsScreen::Build(canvas);
    AddButton(panel, "Settings", {50, 60, 860, 130}, "SETTINGS", Color{0.3f, 0.34f, 0.44f, 1},
              [&settingsScreen] { settingsScreen.Open(); });
}

}  // namespace velmora::lobby
