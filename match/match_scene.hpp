#pragma once

namespace velmora::engine {
class Engine;
}

namespace velmora::presentation {

// Builds the "Match" scene, portrait on the 1080 x 1920 reference: status line, four seat
// plates, the board with sixteen pawns, the card and its draw button, the result panel;
// then, as the stored match launch says, either the local match driver or the online set,
// handed those views.
void BuildMatchScene(engine::Engine& engine);

}  // namespace velmora::presentation
