#pragma once

#include "engine/headless/headless_app.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"

namespace velmora::engine::testing {

// A small headless screen with one canvas (no scaler: one unit is one pixel).
class UiFixture {
  public:
    explicit UiFixture(int width = 200, int height = 200) : app(width, height) {
        root = &engine.CreateNode("Canvas");
        canvas = &root->AddComponent<Canvas>();
    }

    // A coloured image placed by its centre and size in canvas units.
    Node& Box(const char* name, Node& parent, Vec2 centre, Vec2 size, Color color = {1, 1, 1, 1}) {
        Node& node = engine.CreateNode(name, &parent);
        node.Rect().Place({0.5f, 0.5f}, size);
        node.Rect().SetAnchoredPosition(centre);
        node.AddComponent<Image>().SetColor(color);
        return node;
    }

    HeadlessApp app;
    Engine& engine = app.GetEngine();
    Node* root = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace velmora::engine::testing
