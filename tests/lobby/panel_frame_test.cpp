/*
 * Checks how a list panel reuses its rows and how it words a failure, using a bare engine and a
 * small row type in place of a real panel. RenderRows is run with three records and then with one,
 * which shows rows being added, bound again and hidden.
 */
#include "lobby/panel_frame.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/headless/headless_app.hpp"
#include "engine/scene/component.hpp"

namespace velmora::lobby {
namespace {

// A row view that remembers what it was bound to; copies keep nothing but the type.
class LabelRow : public engine::Component {
  public:
    std::unique_ptr<engine::Component> Clone() const override {
        // The copy starts with an empty text, so text found in a row must have come from the bind
        // function.
        return std::make_unique<LabelRow>();
    }
    std::string bound;
};

TEST(PanelFrameTest, RowsAreCopiedOnDemandNamedInOrderAndSurplusRowsHidden) {
    engine::HeadlessApp app(100, 100);
    engine::Engine& engine = app.GetEngine();
    engine::Node& content = engine.CreateNode("Content");
    engine::Node& templ = engine.CreateNode("Template");
    templ.AddComponent<LabelRow>();
    // The template is hidden, yet the rows made from it must come out active.
    templ.SetActive(false);

    PanelFrame<LabelRow> frame;
    // The parent and the template are still null here, and the call must do nothing rather than
    // fail.
    frame.EnsureRows(engine, "Item_", 3);
    EXPECT_TRUE(frame.rows.empty()) << "no rows without a template and a parent";

    frame.contentRoot = &content;
    frame.rowTemplate = &templ;
    const auto bind = [](LabelRow& row, const std::string& record) { row.bound = record; };
    frame.RenderRows(engine, "Item_", std::vector<std::string>{"a", "b", "c"}, bind);
    ASSERT_EQ(frame.rows.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(frame.rows[i]->GetNode().Name(), "Item_" + std::to_string(i));
        EXPECT_EQ(frame.rows[i]->GetNode().Parent(), &content);
        EXPECT_TRUE(frame.rows[i]->GetNode().ActiveSelf());
    }
    EXPECT_EQ(frame.rows[2]->bound, "c");

    LabelRow* first = frame.rows[0];
    frame.RenderRows(engine, "Item_", std::vector<std::string>{"z"}, bind);
    ASSERT_EQ(frame.rows.size(), 3u) << "rows are never removed";
    // The same object is bound again, so pointers to rows stay valid when the list shrinks.
    EXPECT_EQ(frame.rows[0], first);
    EXPECT_EQ(first->bound, "z");
    EXPECT_FALSE(frame.rows[1]->GetNode().ActiveSelf());
    EXPECT_FALSE(frame.rows[2]->GetNode().ActiveSelf());
}

TEST(PanelFrameTest, FailureTextIsTheMessageOrUnknownError) {
    const std::runtime_error blank(" \t");
    const std::runtime_error named("Not enough coins.");
    EXPECT_EQ(PanelFriendly(nullptr), "unknown error");
    // Blanks and tabs count as no message. Unlike Friendly, this helper does not fall back to the
    // type's name.
    EXPECT_EQ(PanelFriendly(&blank), "unknown error");
    EXPECT_EQ(PanelFriendly(&named), "Not enough coins.");
}

}  // namespace
}  // namespace velmora::lobby
