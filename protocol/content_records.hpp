#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/record_json.hpp"

namespace velmora::networking {

// One pack of the content catalogue: `sha256` (lower-case hex) is also the pack file's ETag,
// and `path` is where the server serves it ("/v1/content/packs/skins-classic.zip").
struct ContentPackEntry {
    std::string label{};
    std::int32_t version = 0;
    std::int64_t size = 0;
    std::string sha256{};
    std::string path{};
};
VELMORA_RECORD(ContentPackEntry, label, version, size, sha256, path)

// Answer of GET /v1/content/catalog; a higher `version` replaces the client's kept copy.
struct ContentCatalogSnapshot {
    std::int32_t version = 0;
    std::vector<ContentPackEntry> packs{};
};
VELMORA_RECORD(ContentCatalogSnapshot, version, packs)

// One picture inside a pack: its path in the archive ("pawn/pawn_ember.png"), which is also
// the asset's address, its size in bytes and its SHA-256 (lower-case hex).
struct PackManifestFile {
    std::string path{};
    std::int64_t size = 0;
    std::string sha256{};
};
VELMORA_RECORD(PackManifestFile, path, size, sha256)

// The "manifest.json" entry of a pack archive.
struct PackManifest {
    std::string label{};
    std::int32_t version = 0;
    std::vector<PackManifestFile> files{};
};
VELMORA_RECORD(PackManifest, label, version, files)

}  // namespace velmora::networking
