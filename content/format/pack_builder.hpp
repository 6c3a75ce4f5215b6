#pragma once

#include <filesystem>
#include <string>

#include "protocol/content_records.hpp"

namespace velmora::content {

struct BuiltPack {
    networking::PackManifest manifest;
    std::string bytes;  // the zip archive
    std::string sha256;
};

// Builds the pack of a source folder `<root>/<label>/`: "pack.json" gives the version
// ({"version": 3}); every *.png below it goes in under its relative path. The archive is
// the same bytes on every build: "manifest.json" first, then the pictures in byte order of
// their paths, one fixed time stamp, fixed attributes, pictures stored (PNG is compressed
// already) and the manifest deflated. Throws std::runtime_error naming what is wrong.
BuiltPack BuildPack(const std::filesystem::path& sourceFolder);

// The zip archive of these entries, in this order, written as BuildPack writes them.
struct ZipEntry {
    std::string name;
    std::string bytes;
    bool deflate = false;
};
std::string WriteZip(const std::vector<ZipEntry>& entries);

}  // namespace velmora::content
