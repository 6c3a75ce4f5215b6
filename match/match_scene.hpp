#pragma once

namespace velmora::engine {
class Engine;
}

namespace velmora::presentation {

// Builds the "Match" scene, portrait on the 1080 x 1920 reference: status line, four seat
// plates, the board with sixteen pawns, the card and its draw button, the result panel,
// and the local match driver wired to all of them.
void BuildMatchScene(engine::Engine& engine);

}  // namespace velmora::presentation
