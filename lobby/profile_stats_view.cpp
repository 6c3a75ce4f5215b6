/*
 * Lays out the profile's figures as cells with a label and a value, above a strip with the
 * equipped cosmetics as pictures and names. Build makes the cells once, as many as ProfileStats
 * returns, and Show fills them by index, so both rely on its count and order being the same for
 * every profile. The texts are functions holding a copy of the profile. Pictures load in
 * coroutines, and shownItems_ records which item each slot is meant to show.
 */
#include "lobby/profile_stats_view.hpp"

#include <fmt/format.h>

#include "engine/engine.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "lobby/lobby_texts.hpp"
#include "lobby/reward_pictures.hpp"
#include "ui/frame_layout.hpp"
#include "ui/item_names.hpp"
#include "ui/match_palette.hpp"
#include "ui/picture_slot.hpp"
#include "ui/text_rules.hpp"

namespace velmora::lobby {

using engine::FontStyle;
using engine::Node;
using engine::TextAnchor;
using presentation::MatchPalette;
namespace ui = layout;

// The order here is the order on screen, left to right and then down. Build takes its number of
// cells from this list, so a new stat needs no other change to the grid.
std::vector<ProfileStat> ProfileStats(const networking::ProfileResponse& p) {
    using engine::Tr;
    using engine::TrNumber;
    // The win rate keeps one decimal, so 66.67 reads 66.7, and a blank rank name shows as a dash.
    return {
        {Tr("profile.stat.level"), TrNumber(p.level)},
        {Tr("profile.stat.xp"), TrNumber(p.xp)},
        {Tr("profile.stat.matches"), TrNumber(p.matches)},
        {Tr("profile.stat.win_rate"),
         Tr("settings.percent", engine::TextArgument::Number(fmt::format("{:.1f}", p.winRate)))},
        {Tr("profile.stat.wins"), TrNumber(p.wins)},
        {Tr("profile.stat.losses"), TrNumber(p.losses)},
        {Tr("profile.stat.streak"), TrNumber(p.winStreak)},
        {Tr("profile.stat.best_streak"), TrNumber(p.bestWinStreak)},
        {Tr("profile.stat.rank"), networking::IsBlank(p.rankName) ? "-" : RankName(p.rankName)},
        {Tr("profile.stat.points"), TrNumber(p.rating)},
        {Tr("profile.stat.global"), Tr("profile.stat.global_rank", p.globalRank)},
        {Tr("profile.stat.captures"), TrNumber(p.captures)},
        {Tr("profile.stat.pawns_home"), TrNumber(p.finishedPawns)},
        {Tr("profile.stat.tournament_wins"), TrNumber(p.tournamentWins)},
    };
}

// Blank slots are skipped, and an empty result makes Show hide the whole strip.
std::string CosmeticsText(const networking::ProfileResponse& p) {
    if (!p.equipped) return "";
    const networking::EquippedSnapshot& e = *p.equipped;
    std::string text;
    // This order must match the one in Show, or the names would not line up with the pictures.
    for (const auto& [key, item] :
         {std::pair{"profile.cosmetic.card", &e.card}, std::pair{"profile.cosmetic.pawn", &e.pawn},
          std::pair{"profile.cosmetic.board", &e.board},
          std::pair{"profile.cosmetic.frame", &e.frame}}) {
        if (networking::IsBlank(*item)) continue;
        if (!text.empty()) text += "     ";
        text += engine::Tr(key, velmora::ui::ItemName(*item));
    }
    return text;
}

ProfileStatsView& ProfileStatsView::Build(Node& node, engine::Vec2 size) {
    ProfileStatsView& view = node.AddComponent<ProfileStatsView>();
    // An empty profile serves to count the stats.
    const std::size_t count = ProfileStats({}).size();
    // Rounds up so that a part-filled last row gets its space: 14 stats in 4 columns give 17 / 4 =
    // 4 rows.
    const int rows = static_cast<int>((count + Columns - 1) / Columns);
    constexpr float kPadding = 30;
    constexpr float kCosmeticsHeight = 60;
    const float columnWidth = (size.x - 2 * kPadding) / Columns;
    const float rowHeight = (size.y - 2 * kPadding - kCosmeticsHeight) / static_cast<float>(rows);
    for (std::size_t i = 0; i < count; ++i) {
        const int row = static_cast<int>(i) / Columns;
        const int column = static_cast<int>(i) % Columns;
        const float x = kPadding + columnWidth * static_cast<float>(column);
        // y is the cell's lower edge counted from the bottom, so row 0 lies on top. The last row
        // ends at 90, just above the padding of 30 and the strip of 60.
        const float y = size.y - kPadding - rowHeight * static_cast<float>(row + 1);
        // A gap between the columns keeps a value off its neighbour's label.
        constexpr float kGap = 48;
        // The first column ends 24 short of its boundary and the second starts 24 after it, which
        // makes the gap of 48. The second still ends on its own right boundary, as its width is
        // cut by the same 24.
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
    // The pictures first, then the line that names them.
    constexpr float kPicture = kCosmeticsHeight, kPictureGap = 6;
    Node& cosmetics =
        ui::Child(node, "Cosmetics", {kPadding, kPadding, size.x - 2 * kPadding, kCosmeticsHeight});
    for (std::size_t i = 0; i < kCosmeticSlots; ++i) {
        view.pictures_[i] = &velmora::ui::MakePictureSlot(
            ui::Child(cosmetics, "Picture" + std::to_string(i),
                      {(kPicture + kPictureGap) * static_cast<float>(i), 0, kPicture, kPicture}));
    }
    // Each picture takes 60 and a gap of 6, so with four slots the names start at 66 * 4 + 6 =
    // 270.
    const float textLeft = (kPicture + kPictureGap) * kCosmeticSlots + kPictureGap;
    view.cosmetics_ =
        &ui::Label(ui::Child(cosmetics, "Names",
                             {textLeft, 0, size.x - 2 * kPadding - textLeft, kCosmeticsHeight}),
                   "", {26, FontStyle::Normal, MatchPalette::MutedText, TextAnchor::MiddleLeft});
    view.cosmetics_->SetHorizontalOverflow(engine::HorizontalOverflow::Wrap);
    view.cosmeticsRow_ = &cosmetics;
    // Hidden until Show finds something equipped.
    cosmetics.SetActive(false);
    return view;
}

void ProfileStatsView::Show(const networking::ProfileResponse& profile) {
    const std::vector<ProfileStat> stats = ProfileStats(profile);
    for (std::size_t i = 0; i < cells_.size() && i < stats.size(); ++i) {
        // The list is built again whenever the text is resolved, so the label follows the language
        // of that moment. The copied profile keeps this valid after Show returns.
        cells_[i].label->SetText(
            engine::LocalText([profile, i] { return ProfileStats(profile)[i].label; }));
        cells_[i].value->SetText(
            engine::LocalText([profile, i] { return ProfileStats(profile)[i].value; }));
    }
    const std::string cosmetics = CosmeticsText(profile);
    cosmetics_->SetText(engine::LocalText([profile] { return CosmeticsText(profile); }));
    cosmeticsRow_->SetActive(!cosmetics.empty());
    // Stands in for a profile without equipment, whose blank ids then empty every slot below.
    const networking::EquippedSnapshot none;
    const networking::EquippedSnapshot& e = profile.equipped ? *profile.equipped : none;
    // The equipped items' pictures from the left, in the line's order.
    std::array<std::string, kCosmeticSlots> items{};
    std::size_t used = 0;
    for (const std::string* item : {&e.card, &e.pawn, &e.board, &e.frame}) {
        // Packs the items without holes: with only a pawn and a frame equipped, they take slots 0
        // and 1. The index is not checked, so kCosmeticSlots must be at least the four items
        // listed.
        if (!networking::IsBlank(*item)) items[used++] = *item;
    }
    for (std::size_t i = 0; i < kCosmeticSlots; ++i) {
        // An unchanged slot keeps its picture, so showing the same profile again loads nothing.
        if (items[i] == shownItems_[i]) continue;
        // Recorded before the load starts, because ShowPictureAsync compares against it when the
        // picture arrives.
        shownItems_[i] = items[i];
        // The old picture goes at once, so it does not stand beside the new item's name during the
        // load.
        pictures_[i]->GetNode().SetActive(false);
        if (!networking::IsBlank(items[i])) StartTask(ShowPictureAsync(i, items[i]));
    }
}

// The id is taken by value, since the array it comes from ends with Show while the load may still
// run. If A is replaced by B meanwhile, A's late picture finds B in the slot and is dropped.
engine::Task<> ProfileStatsView::ShowPictureAsync(std::size_t slot, std::string itemId) {
    auto picture = co_await LoadItemPreviewAsync(itemId);
    // Another item may be equipped by now.
    if (shownItems_[slot] == itemId) velmora::ui::ShowPicture(*pictures_[slot], std::move(picture));
}

}  // namespace velmora::lobby
