#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_path.hpp"

namespace velmora::content::testing {

// A folder unique to this process and test, removed with the object.
using TempFolder = velmora::testing::TempFolder;

// Writes the source folder `<root>/<label>/` of a pack: pack.json with `version` and
// `pictures` small PNG-named files of `bytesEach` bytes, different for each version.
void WritePackSource(const std::filesystem::path& root, const std::string& label, int version,
                     int pictures = 3, std::size_t bytesEach = 20000);

void WriteFile(const std::filesystem::path& file, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& file);

// Every regular file and link below `folder`, as paths relative to it.
std::vector<std::string> ListTree(const std::filesystem::path& folder);

}  // namespace velmora::content::testing
