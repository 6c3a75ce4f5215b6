#pragma once

// The app's three scenes, by the names they are registered and loaded under.
namespace velmora::scenes {

inline constexpr const char* kBootstrapSceneName = "Bootstrap";
inline constexpr const char* kLobbySceneName = "Lobby";
inline constexpr const char* kMatchSceneName = "Match";

}  // namespace velmora::scenes
