#pragma once

#include <vector>

#include "engine/math.hpp"
#include "engine/scene/component.hpp"
#include "lobby/progress_chart_data.hpp"

namespace velmora::engine {
class Node;
class Text;
}  // namespace velmora::engine

namespace velmora::lobby {

// The player's progress as two pictures drawn with the engine's shapes: the rating through the
// last rated matches as a line chart, and wins and losses per mode as pairs of bars. Both
// read in the locale's direction: in a right-to-left language the rating runs from the right
// and the modes start there.
class ProgressChartsView : public engine::Component {
  public:
    // Builds both charts' frames under `node`, which covers `size`.
    static ProgressChartsView& Build(engine::Node& node, engine::Vec2 size);

    void Show(const std::vector<int>& rating, const std::vector<ModeResults>& results);

    // The points of the rating line as drawn (the chart area's units, left to right on the
    // screen), for the tests.
    const std::vector<engine::Vec2>& RatingPoints() const { return ratingPoints_; }
    // The bars' left edges as drawn, wins and losses of each mode in turn.
    const std::vector<float>& BarLefts() const { return barLefts_; }

  private:
    void DrawRating(const std::vector<int>& rating, bool rightToLeft);
    void DrawResults(const std::vector<ModeResults>& results, bool rightToLeft);
    // A fresh, empty node in place of the one a chart drew last time.
    engine::Node& Redraw(engine::Node*& drawing, engine::Node& area, engine::Vec2 size);

    engine::Node* ratingArea_ = nullptr;
    engine::Node* resultsArea_ = nullptr;
    engine::Node* ratingDrawing_ = nullptr;
    engine::Node* resultsDrawing_ = nullptr;
    engine::Vec2 areaSize_{};
    std::vector<engine::Vec2> ratingPoints_;
    std::vector<float> barLefts_;
};

}  // namespace velmora::lobby
