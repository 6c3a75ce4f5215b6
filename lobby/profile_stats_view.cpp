#include "lobby/profile_stats_view.hpp"

#include <fmt/format.h>

#include "engine/engine.hpp"
#include "engine/ui/text.hpp"
#include "ui/frame_layout.hpp"
#include "ui/match_palette.hpp"
#include "ui/text_rules.hpp"

namespace velmora::lobby {

using engine::FontStyle;
using engine::Node;
using engine::TextAnchor;
using presentation::MatchPalette;
namespace ui = layout;

std::vector<ProfileStat> ProfileStats(const networking::ProfileResponse& p) {
    return {
        {"LEVEL", std::to_string(p.level)},
        {"XP", std::to_string(p.xp)},
        {"MATCHES", std::to_string(p.matches)},
        {"WIN RATE", fmt::format("{:.1f}%", p.winRate)},
        {"WINS", std::to_string(p.wins)},
        {"LOSSES", std::to_string(p.losses)},
        {"STREAK", std::to_string(p.winStreak)},
        {"BEST STREAK", std::to_string(p.bestWinStreak)},
        {"RANK", networking::IsBlank(p.rankName) ? "-" : p.rankName},
        {"POINTS", std::to_string(p.rating)},
        {"GLOBAL", fmt::format("#{}", p.globalRank)},
        {"CAPTURES", std::to_string(p.captures)},
        {"PAWNS HOME", std::to_string(p.finishedPawns)},
        {"TOURNAMENT WINS", std::to_string(p.tournamentWins)},
    };
}

std::string CosmeticsText(const networking::ProfileResponse& p) {
    if (!p.equipped) return "";
    const networking::EquippedSnapshot& e = *p.equipped;
    std::string text;
    for (const auto& [label, item] : {std::pair{"CARD", &e.card}, std::pair{"PAWN", &e.pawn},
                                      std::pair{"BOARD", &e.board}, std::pair{"FRAME", &e.frame}}) {
        if (networking::IsBlank(*item)) continue;
        if (!text.empty()) text += "     ";
        text += std::string(label) + "  " + *item;
    }
    return text;
}

ProfileStatsView& ProfileStatsView::Build(Node& node, engine::Vec2 size) {
    ProfileStatsView& view = node.AddComponent<ProfileStatsView>();
    const std::size_t count = ProfileStats({}).size();
    const int rows = static_cast<int>((count + Columns - 1) / Columns);
    constexpr float kPadding = 30;
    constexpr float kCosmeticsHeight = 60;
    const float columnWidth = (size.x - 2 * kPadding) / Columns;
    const float rowHeight = (size.y - 2 * kPadding - kCosmeticsHeight) / static_cast<float>(rows);
    for (std::size_t i = 0; i < count; ++i) {
        const int row = static_cast<int>(i) / Columns;
        const int column = static_cast<int>(i) % Columns;
        const float x = kPadding + columnWidth * static_cast<float>(column);
        const float y = size.y - kPadding - rowHeight * static_cast<float>(row + 1);
        // A gap between the columns keeps a value off its neighbour's label.
        constexpr float kGap = 48;
        const float left = x + (column > 0 ? kGap / 2 : 0);
        Node& cell = ui::Child(node, "Stat" + std::to_string(i),
                               {left, y, columnWidth - kGap / 2, rowHeight});
        Cell shown;
        shown.label =
            &ui::Label(ui::Cover(cell, "Label"), "",
                       {26, FontStyle::Normal, MatchPalette::MutedText, TextAnchor::MiddleLeft});
        shown.value =
            &ui::Label(ui::Cover(cell, "Value"), "",
                       {30, FontStyle::Bold, MatchPalette::PlateText, TextAnchor::MiddleRight});
        view.cells_.push_back(shown);
    }
    view.cosmetics_ = &ui::Label(
        ui::Child(node, "Cosmetics", {kPadding, kPadding, size.x - 2 * kPadding, kCosmeticsHeight}),
        "", {26, FontStyle::Normal, MatchPalette::MutedText, TextAnchor::MiddleLeft});
    view.cosmetics_->GetNode().SetActive(false);
    return view;
}

void ProfileStatsView::Show(const networking::ProfileResponse& profile) {
    const std::vector<ProfileStat> stats = ProfileStats(profile);
    for (std::size_t i = 0; i < cells_.size() && i < stats.size(); ++i) {
        cells_[i].label->SetText(stats[i].label);
        cells_[i].value->SetText(stats[i].value);
    }
    const std::string cosmetics = CosmeticsText(profile);
    cosmetics_->SetText(cosmetics);
    cosmetics_->GetNode().SetActive(!cosmetics.empty());
}

}  // namespace velmora::lobby
