#pragma once

namespace velmora::engine {

class Engine;

namespace gallery {

// Every widget of the engine on one canvas, laid out at the 1080 x 1920 reference.
void BuildGalleryScene(Engine& engine);

}  // namespace gallery
}  // namespace velmora::engine
