#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"
#include "protocol/profile_records.hpp"

namespace velmora::engine {
class Image;
class Node;
class Text;
}  // namespace velmora::engine

namespace velmora::lobby {

// One line of the profile's statistics table.
struct ProfileStat {
    std::string label;
    std::string value;
};

// The profile's statistics, in the order the table reads them (left, then right, row by
// row).
std::vector<ProfileStat> ProfileStats(const networking::ProfileResponse& profile);
// The equipped cosmetics, "" while the player has none equipped.
std::string CosmeticsText(const networking::ProfileResponse& profile);

// The profile panel's statistics as a table of two columns, each cell a label with its
// value, and below it the cosmetics line with the equipped items' pictures, hidden until
// there are cosmetics.
class ProfileStatsView : public engine::Component {
  public:
    static constexpr int Columns = 2;

    // Builds the table's cells under `node`, which covers `size` (the parent's units).
    static ProfileStatsView& Build(engine::Node& node, engine::Vec2 size);

    void Show(const networking::ProfileResponse& profile);

    // The equipped card, pawn, board and frame, in the cosmetics line's order.
    static constexpr std::size_t kCosmeticSlots = 4;

  private:
    struct Cell {
        engine::Text* label = nullptr;
        engine::Text* value = nullptr;
    };
    engine::Task<> ShowPictureAsync(std::size_t slot, std::string itemId);

    std::vector<Cell> cells_;
    engine::Node* cosmeticsRow_ = nullptr;
    engine::Text* cosmetics_ = nullptr;
    std::array<engine::Image*, kCosmeticSlots> pictures_{};
    std::array<std::string, kCosmeticSlots> shownItems_{};
};

}  // namespace velmora::lobby
