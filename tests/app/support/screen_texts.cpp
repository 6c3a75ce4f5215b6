/*
 * Gathers the text components under the roots of the survivor scene and the active scene, and
 * names nodes by path for reports. Inactive labels are included, so callers filter them.
 */
#include "tests/app/support/screen_texts.hpp"

#include "engine/scene/node.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/text.hpp"

namespace velmora::testing {

std::vector<engine::Text*> ScreenTexts(engine::Engine& engine) {
    std::vector<engine::Text*> texts;
    for (engine::Scene* scene : {&engine.Survivors(), &engine.ActiveScene()}) {
        for (std::size_t r = 0; r < scene->RootCount(); ++r) {
            std::vector<engine::Text*> found;
            scene->Root(r)->CollectComponentsInChildren(found);
            texts.insert(texts.end(), found.begin(), found.end());
        }
    }
    return texts;
}

std::string PathOf(const engine::Node& node) {
    std::string path = node.Name();
    // Walks upwards and prepends, so Text under Field under Panel gives "Panel/Field/Text".
    for (const engine::Node* up = node.Parent(); up; up = up->Parent()) {
        path = up->Name() + "/" + path;
    }
    return path;
}

}  // namespace velmora::testing
