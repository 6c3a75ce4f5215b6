/*
 * Checks that running frames of an unchanging screen makes no operator new calls. The replaced
 * global operators add each request to one shared counter and leave the memory itself to malloc
 * and free. The test builds a varied scene, runs a few frames to settle it, then compares the
 * counter before and after 60 more.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/ui/button.hpp"
#include "engine/ui/scroll_list.hpp"
#include "engine/ui/shape.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_input.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/widgets.hpp"
#include "tests/engine/ui_fixture.hpp"

namespace {
std::atomic<long> allocations{0};
}

namespace {
void* CountedAllocate(std::size_t size) {
    // Relaxed order is enough because only the total matters; no other data is published through
    // the counter.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like exhausted memory, so a zero-byte request
    // asks for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

// Every plain form is replaced, so each allocation and its release stay matched.
void* operator new(std::size_t size) {
    return CountedAllocate(size);
}
void* operator new[](std::size_t size) {
    return CountedAllocate(size);
}
// The nothrow form must report failure as null, so it cannot go through CountedAllocate, which
// throws.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    // The single-object form does the counting; adding to the counter here as well would count the
    // request twice.
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace velmora::engine {
namespace {

TEST(AllocationTest, AStaticSceneAllocatesNothingPerFrame) {
    testing::UiFixture ui(1080, 1920);
    ui.root->AddComponent<CanvasScaler>();
    for (int i = 0; i < 40; ++i) {
        // Eight columns by five rows: i = 9 is column 1, row 1, at (-290, 680).
        Vec2 at{-400.0f + static_cast<float>(i % 8) * 110,
                800.0f - static_cast<float>(i / 8) * 120};
        Node& box = ui.Box("Button", *ui.root, at, {100, 100}, {0.2f, 0.4f, 0.8f, 1});
        box.AddComponent<Button>();
        Node& label = ui.engine.CreateNode("Label", &box);
        label.Rect().Stretch();
        auto& text = label.AddComponent<Text>();
        text.SetText("Row " + std::to_string(i));
        text.SetAlignment(TextAnchor::MiddleCenter);
        Node& dot = ui.engine.CreateNode("Dot", &box);
        dot.Rect().Place({0.9f, 0.9f}, {16, 16});
        dot.AddComponent<Shape>().SetKind(Shape::Kind::Ellipse);
    }
    Node& lower = ui.Box("Lower", *ui.root, {0, -500}, {1000, 600}, {0.1f, 0.1f, 0.2f, 1});
    lower.AddComponent<CanvasGroup>().SetAlpha(0.9f);
    widgets::MakeToggle(lower, "Toggle", "Sound", true)
        .GetNode()
        .Rect()
        .Place({0.2f, 0.9f}, {300, 60});
    widgets::MakeTextInput(lower, "Name", "Enter username")
        .GetNode()
        .Rect()
        .Place({0.6f, 0.9f}, {500, 70});
    ScrollList& list = widgets::MakeScrollList(lower, "List");
    list.GetNode().Rect().Place({0.5f, 0.4f}, {900, 400});
    for (int i = 0; i < 12; ++i) {
        Image& row = widgets::MakeImage(*list.Content(), "Row", {0.2f, 0.2f, 0.3f, 1});
        row.GetNode().Rect().SetAnchors({0, 1}, {1, 1});
        row.GetNode().Rect().SetPivot({0.5f, 1});
        row.GetNode().Rect().SetSizeDelta({0, 92});
        // Rows 92 high at steps of 98 leave gaps of 6. Row 11 sits at -1078, so the rows run well
        // beyond the list's height of 400.
        row.GetNode().Rect().SetAnchoredPosition({0, -98.0f * static_cast<float>(i)});
        widgets::MakeText(row.GetNode(), "Name", "Friend " + std::to_string(i), 22)
            .GetNode()
            .Rect()
            .Stretch();
    }
    ui.app.Frames(3);  // first frames render texts and fill caches

    // Read after the warm-up, so building the scene is not counted.
    long before = allocations.load();
    ui.app.Frames(60);
    long perFrame = (allocations.load() - before) / 60;
    std::printf("operator new calls per frame of a static scene of about 200 widgets: %ld\n",
                perFrame);
    // Compares the total and not perFrame, since the division rounds down: 59 allocations in 60
    // frames would print 0.
    EXPECT_EQ(allocations.load() - before, 0);
}

}  // namespace
}  // namespace velmora::engine
