#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/headless/headless_app.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/shape.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/widgets.hpp"

namespace velmora::engine {
namespace {

// The texts of the rows: English, or Arabic laid out right to left.
struct RowWords {
    const char* name;
    const char* online;
    const char* offline;
    const char* invite;
};
constexpr RowWords kEnglish{"Player ", "ONLINE", "OFFLINE", "INVITE"};
constexpr RowWords kArabic{"لاعب ", "متصل", "غير متصل", "ادعُ"};

// 100 rows of five widgets: a panel image, a name text, a state text, a shape and a button
// (with its image) — 500 widgets, drawn by the software renderer at 1080 x 1920. Returns
// the state texts.
std::vector<Text*> BuildFiveHundredWidgets(Engine& engine, const RowWords& words) {
    std::vector<Text*> states;
    using namespace widgets;
    Canvas& canvas = MakeCanvas(engine, "Bench");
    for (int i = 0; i < 100; ++i) {
        Image& row = MakeImage(canvas.GetNode(), "Row", {0.1f, 0.11f, 0.17f, 0.96f});
        RectTransform& rect = row.GetNode().Rect();
        rect.SetAnchors({static_cast<float>(i % 2) * 0.5f, 1},
                        {0.5f + static_cast<float>(i % 2) * 0.5f, 1});
        rect.SetPivot({0.5f, 1});
        rect.SetSizeDelta({-10, 34});
        rect.SetAnchoredPosition({0, -38.0f * static_cast<float>(i / 2)});
        Text& name = MakeText(row.GetNode(), "Name", words.name + std::to_string(i), 18,
                              FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleLeft);
        name.GetNode().Rect().Place({0.3f, 0.5f}, {200, 30});
        Text& state = MakeText(row.GetNode(), "State", i % 3 ? words.offline : words.online, 14,
                               FontStyle::Normal, {0.7f, 0.7f, 0.8f, 1}, TextAnchor::MiddleLeft);
        state.GetNode().Rect().Place({0.6f, 0.5f}, {120, 30});
        states.push_back(&state);
        Node& dot = engine.CreateNode("Dot", &row.GetNode());
        dot.Rect().Place({0.05f, 0.5f}, {24, 24});
        dot.AddComponent<Shape>().SetKind(Shape::Kind::Ellipse);
        Button& invite =
            MakeButton(row.GetNode(), "Invite", words.invite, {0.76f, 0.59f, 0.25f, 1}, 14);
        invite.GetNode().Rect().Place({0.88f, 0.5f}, {100, 28});
    }
    return states;
}

// One row's state text changes each frame: drawn whole (argument 1) or in part (0).
void FrameOf500WidgetScene(benchmark::State& state, const RowWords& words) {
    const bool whole = state.range(0) == 1;
    HeadlessApp app(1080, 1920);
    if (&words == &kArabic) app.GetEngine().SetLayoutDirection(LayoutDirection::RightToLeft);
    std::vector<Text*> states = BuildFiveHundredWidgets(app.GetEngine(), words);
    app.Frames(3);
    std::vector<double> frames;
    frames.reserve(100000);
    std::size_t row = 0;
    for (auto _ : state) {
        Text& changing = *states[row++ % states.size()];
        changing.SetText(changing.GetText() == words.online ? words.offline : words.online);
        if (whole) app.GetEngine().GetRenderer().RedrawAll();
        auto start = std::chrono::steady_clock::now();
        app.Frame();
        frames.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(frames.begin(), frames.end());
    state.counters["median_ms"] = frames[frames.size() / 2];
    state.counters["p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
}
void BM_FrameOf500WidgetScene(benchmark::State& state) {
    FrameOf500WidgetScene(state, kEnglish);
}
BENCHMARK(BM_FrameOf500WidgetScene)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same scene in Arabic, mirrored: every text is shaped in right-to-left runs.
void BM_FrameOf500WidgetSceneInArabic(benchmark::State& state) {
    FrameOf500WidgetScene(state, kArabic);
}
BENCHMARK(BM_FrameOf500WidgetSceneInArabic)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

}  // namespace
}  // namespace velmora::engine
