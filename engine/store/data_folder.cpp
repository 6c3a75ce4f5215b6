/*
 * Works out where a profile's data lives and creates that folder. The name is checked before it
 * becomes part of a path.
 */
#include "engine/store/data_folder.hpp"

#include <cstdlib>
#include <stdexcept>

namespace velmora::engine {

bool IsValidProfileName(const std::string& profile) {
    if (profile.empty() || profile.size() > 64) return false;
    for (char c : profile) {
        // Neither '.' nor '/' is accepted, so "..", "a/b" and "a.b" all fail.
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

std::filesystem::path DataFolderForProfile(const std::string& profile) {
    if (!IsValidProfileName(profile))
        throw std::invalid_argument("invalid profile name: " + profile);
    std::filesystem::path base;
    // A variable that is set but empty counts as unset. With HOME=/home/u alone, the default
    // profile gets /home/u/.local/share/velmora/default; with neither variable, the temporary
    // folder is used.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        base = std::filesystem::temp_directory_path();
    }
    std::filesystem::path folder = base / "velmora" / profile;
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace velmora::engine
