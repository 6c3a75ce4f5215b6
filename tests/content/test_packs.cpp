/*
 * Makes pack sources for tests and reads and lists files. The content follows from the version
 * alone, so a test can tell two versions apart and still get the same bytes on every run.
 */
#include "tests/content/test_packs.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

namespace velmora::content::testing {

void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    // A file that cannot be opened gives an empty string.
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

void WritePackSource(const std::filesystem::path& root, const std::string& label, int version,
                     int pictures, std::size_t bytesEach) {
    const auto folder = root / label;
    // Pictures of an earlier version must not stay behind when the new one has fewer.
    std::filesystem::remove_all(folder);
    WriteFile(folder / "pack.json", "{\"version\": " + std::to_string(version) + "}");
    // The seed depends on the version, 7919 for 1 and 15838 for 2, and the standard fixes what
    // this generator yields for a seed.
    std::mt19937 random(static_cast<unsigned>(version * 7919));
    for (int i = 0; i < pictures; ++i) {
        std::string bytes(bytesEach, '\0');
        // Keeps the low byte of each draw. Random bytes hardly compress, so the pack stays about
        // as large as its pictures.
        for (char& c : bytes) c = static_cast<char>(random());
        WriteFile(folder / "pawn" / ("pawn_" + std::to_string(i) + ".png"), bytes);
    }
}

std::vector<std::string> ListTree(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code a missing folder does not throw but gives the end iterator, and so an
    // empty list.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         it != std::filesystem::recursive_directory_iterator(); ++it) {
        // is_directory follows links, so a link to a folder needs the second check to be listed.
        if (!it->is_directory() || it->is_symlink()) {
            names.push_back(std::filesystem::relative(it->path(), folder).generic_string());
        }
    }
    // The order of a directory walk is unspecified; sorting lets tests compare lists.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace velmora::content::testing
