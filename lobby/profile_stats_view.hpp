#pragma once

#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/scene/component.hpp"
#include "protocol/profile_records.hpp"

namespace velmora::engine {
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
// value, and below it the cosmetics line, hidden until there are cosmetics.
class ProfileStatsView : public engine::Component {
  public:
    static constexpr int Columns = 2;

    // Builds the table's cells under `node`, which covers `size` (the parent's units).
    static ProfileStatsView& Build(engine::Node& node, engine::Vec2 size);

    void Show(const networking::ProfileResponse& profile);

  private:
    struct Cell {
        engine::Text* label = nullptr;
        engine::Text* value = nullptr;
    };
    std::vector<Cell> cells_;
    engine::Text* cosmetics_ = nullptr;
};

}  // namespace velmora::lobby
