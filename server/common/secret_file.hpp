#pragma once

#include <filesystem>
#include <string>

namespace velmora::server {

// The token-signing secret: read from `path`, or generated and written there with
// owner-only permissions on first use. Refuses a file others can read.
std::string LoadOrCreateSecret(const std::filesystem::path& path);

}  // namespace velmora::server
