#include "tests/app/support/clipped_labels.hpp"

#include <fmt/format.h>

#include "engine/scene/node.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/text.hpp"

namespace velmora::testing {
namespace {

// Rendered sizes are whole pixels turned back into canvas units: a label that fits may be
// drawn a pixel over its box.
constexpr float kSlack = 2;

std::string PathOf(const engine::Node& node) {
    std::string path = node.Name();
    for (const engine::Node* up = node.Parent(); up; up = up->Parent()) {
        path = up->Name() + "/" + path;
    }
    return path;
}

void Check(engine::Scene& scene, std::vector<std::string>& found) {
    for (std::size_t r = 0; r < scene.RootCount(); ++r) {
        std::vector<engine::Text*> texts;
        scene.Root(r)->CollectComponentsInChildren(texts);
        for (const engine::Text* text : texts) {
            if (!text->IsActiveAndEnabled() || text->GetText().empty()) continue;
            const engine::Vec2 drawn = text->RenderedSize();
            const engine::RectF box = text->GetNode().Rect().LocalRect();
            if (drawn.x <= box.width + kSlack && drawn.y <= box.height + kSlack) continue;
            found.push_back(fmt::format(
                "{}: {} (drawn {:.0f} x {:.0f} in a box of {:.0f} x {:.0f})",
                PathOf(text->GetNode()), text->GetText(), drawn.x, drawn.y, box.width, box.height));
        }
    }
}

}  // namespace

std::vector<std::string> ClippedLabels(engine::Engine& engine) {
    std::vector<std::string> found;
    Check(engine.Survivors(), found);
    Check(engine.ActiveScene(), found);
    return found;
}

}  // namespace velmora::testing
