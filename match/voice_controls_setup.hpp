#pragma once

namespace velmora::engine {
class Node;
}  // namespace velmora::engine

namespace velmora::presentation {

struct MatchSceneViews;

// The in-match voice controls below the board (microphone, hold to talk, speaker mute and the
// voice status) and a mute toggle on each seat plate's microphone marker, driven by a
// VoiceMatchController on `host`.
void AddVoiceControls(engine::Node& canvas, engine::Node& host, const MatchSceneViews& views);

}  // namespace velmora::presentation
