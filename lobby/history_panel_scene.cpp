/*
 * Builds the widgets of two lobby panels, the match history and the progress charts, and hands
 * them to their controllers as plain pointers. Each builder creates its controller on a separate
 * node, fills its fields and then registers panel and controller with the lobby. Both have to run
 * before the lobby first fills its panel stack, which takes the panel pointers as they stand at
 * that moment.
 */
#include "lobby/history_panel_scene.hpp"

#include <string>

#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "lobby/lobby_controller.hpp"
#include "lobby/match_history_panel_controller.hpp"
#include "lobby/progress_charts_controller.hpp"
#include "lobby/progress_charts_view.hpp"
#include "ui/frame_layout.hpp"
#include "ui/match_palette.hpp"

namespace velmora::lobby {

using engine::FontStyle;
using engine::Node;
using engine::RectF;
using engine::Shape;
using engine::TextAnchor;
using presentation::MatchPalette;
namespace ui = layout;

namespace {

// Rows are laid from the top down in coordinates that grow upwards, one every 202 units. Four fit:
// the fourth spans 484 to 674, above the page buttons, whose upper edge is at 460; a fifth would
// reach down to 282 and cover them.
constexpr float kRowsTop = 1280;
constexpr float kRowHeight = 190;
constexpr float kRowGap = 12;
constexpr float kRowWidth = 860;

// Builds the row for one slot of the page. The texts start empty and the returned pointers let the
// controller fill them. The Replay listener passes the slot's index, not a match, so the
// controller must map it to what the page shows at that time; it holds `history` by reference, so
// the controller has to outlive the row.
HistoryRowViews BuildRow(Node& panel, std::size_t index, MatchHistoryPanelController& history) {
    const float top = kRowsTop - static_cast<float>(index) * (kRowHeight + kRowGap);
    Node& row = ui::Child(panel, "HistoryRow" + std::to_string(index),
                          {50, top - kRowHeight, kRowWidth, kRowHeight});
    // The plate is decoration and must not take pointer hits.
    ui::Fill(row, MatchPalette::Background, Shape::Kind::RoundedRectangle, 26)
        .SetRaycastTarget(false);
    HistoryRowViews views;
    views.root = &row;
    views.when =
        &ui::Label(ui::Child(row, "When", {26, 126, 808, 52}), "",
                   {26, FontStyle::Normal, MatchPalette::MutedText, TextAnchor::MiddleLeft});
    views.players =
        &ui::Label(ui::Child(row, "Players", {26, 70, 600, 56}), "",
                   {30, FontStyle::Bold, MatchPalette::PlateText, TextAnchor::MiddleLeft});
    views.result = &ui::Label(ui::Child(row, "Result", {26, 14, 600, 56}), "",
                              {28, FontStyle::Bold, MatchPalette::Accent, TextAnchor::MiddleLeft});
    views.replay = &ui::MakeButton(row, "Replay", {644, 45, 190, 100},
                                   engine::Localized("history.replay"), MatchPalette::Accent,
                                   {30, FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleCenter});
    views.replay->AddListener([&history, index] { history.Replay(index); });
    // Hidden until there is a match to show, or a short page would display blank rows with a
    // Replay button.
    row.SetActive(false);
    return views;
}

}  // namespace

void BuildHistoryPanel(Node& panel, LobbyController& lobby) {
    // On a node of its own, so that a page being loaded lands while the panel is hidden.
    auto& history = panel.GetEngine()
                        .CreateNode("MatchHistoryPanelController")
                        .AddComponent<MatchHistoryPanelController>();
    history.panel = &panel;
    // The size of the controller's own array decides how many rows are built, so enlarging it
    // needs room in the layout above.
    for (std::size_t i = 0; i < history.rows.size(); ++i)
        history.rows[i] = BuildRow(panel, i, history);
    const ui::TextStyle buttonText{34, FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleCenter};
    // The three buttons span 50 to 910, the same width as the rows, with 25 between them.
    history.newerButton =
        &ui::MakeButton(panel, "HistoryNewer", {50, 350, 270, 110},
                        engine::Localized("history.newer"), MatchPalette::CardBack, buttonText);
    engine::Button& source = ui::MakeButton(panel, "HistorySource", {345, 350, 270, 110},
                                            engine::Localized("history.source.device"),
                                            MatchPalette::Accent, buttonText);
    // The label is looked up by name and dereferenced unchecked, so the button must have a child
    // called "Label". It is kept because this caption depends on the chosen source.
    history.sourceLabel = source.GetNode().Find("Label")->GetComponent<engine::Text>();
    source.AddListener([&history] { history.ToggleSource(); });
    history.olderButton =
        &ui::MakeButton(panel, "HistoryOlder", {640, 350, 270, 110},
                        engine::Localized("history.older"), MatchPalette::CardBack, buttonText);
    history.newerButton->AddListener([&history] { history.ShowNewer(); });
    history.olderButton->AddListener([&history] { history.ShowOlder(); });
    history.statusText =
        &ui::Label(ui::Child(panel, "HistoryStatus", {50, 200, 860, 130}), "",
                   {28, FontStyle::Bold, MatchPalette::PlateText, TextAnchor::MiddleCenter});
    history.statusText->SetHorizontalOverflow(engine::HorizontalOverflow::Wrap);
    lobby.historyPanel = &panel;
    lobby.historyController = &history;
}

// Follows the same pattern as the history panel, but the controller also gets the lobby.
void BuildProgressPanel(Node& panel, LobbyController& lobby) {
    auto& progress = panel.GetEngine()
                         .CreateNode("ProgressChartsController")
                         .AddComponent<ProgressChartsController>();
    progress.panel = &panel;
    progress.lobby = &lobby;
    // The upper edge, 340 + 940 = 1280, lines up with the first history row; the lower one stays
    // 20 above the status line, which ends at 320.
    constexpr RectF kCharts{50, 340, kRowWidth, 940};
    progress.charts =
        &ProgressChartsView::Build(ui::Child(panel, "Charts", kCharts), kCharts.Size());
    progress.statusText =
        &ui::Label(ui::Child(panel, "ProgressStatus", {50, 200, 860, 120}), "",
                   {28, FontStyle::Bold, MatchPalette::PlateText, TextAnchor::MiddleCenter});
    progress.statusText->SetHorizontalOverflow(engine::HorizontalOverflow::Wrap);
    lobby.chartsPanel = &panel;
    lobby.chartsController = &progress;
}

}  // namespace velmora::lobby
