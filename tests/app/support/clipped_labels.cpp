#include "tests/app/support/clipped_labels.hpp"

#include <fmt/format.h>

#include "engine/scene/node.hpp"
#include "engine/ui/text.hpp"
#include "tests/app/support/screen_texts.hpp"

namespace velmora::testing {
namespace {

// Rendered sizes are whole pixels turned back into canvas units: a label that fits may be
// drawn a pixel over its box.
constexpr float kSlack = 2;

}  // namespace

std::vector<std::string> ClippedLabels(engine::Engine& engine) {
    std::vector<std::string> found;
    for (const engine::Text* text : ScreenTexts(engine)) {
        if (!text->IsActiveAndEnabled() || text->GetText().empty()) continue;
        const engine::Vec2 drawn = text->RenderedSize();
        const engine::RectF box = text->GetNode().Rect().LocalRect();
        if (drawn.x <= box.width + kSlack && drawn.y <= box.height + kSlack) continue;
        found.push_back(fmt::format("{}: {} (drawn {:.0f} x {:.0f} in a box of {:.0f} x {:.0f})",
                                    PathOf(text->GetNode()), text->GetText(), drawn.x, drawn.y,
                                    box.width, box.height));
    }
    return found;
}

}  // namespace velmora::testing
