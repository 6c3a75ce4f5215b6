#pragma once

#include <filesystem>
#include <string>

namespace velmora::engine {

// The per-user data folder of a profile: $XDG_DATA_HOME/velmora/<profile> (or
// ~/.local/share/velmora/<profile>), created when missing. `--profile NAME` lets two
// clients run side by side. Profile names are letters, digits, '-' and '_' (1 to 64),
// so a name can never point outside the data folder; others throw std::invalid_argument.
std::filesystem::path DataFolderForProfile(const std::string& profile = "default");

bool IsValidProfileName(const std::string& profile);

}  // namespace velmora::engine
