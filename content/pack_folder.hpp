#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "protocol/content_records.hpp"

namespace velmora::content {

// The content folder in the user's data folder:
//   catalog.json              the kept content catalogue
//   packs/<label>/            installed packs (their pictures and manifest.json, plus
//                             pack.sha256, the SHA-256 of the archive they came from)
//   downloads/<label>.zip     a download in progress, kept to resume it
//   downloads/<label>.etag    the ETag that the partial download belongs to
//   staging/                  extraction before a pack is renamed into place
class PackFolder {
  public:
    explicit PackFolder(std::filesystem::path root) : root_(std::move(root)) {}

    const std::filesystem::path& Root() const { return root_; }
    std::filesystem::path PackPath(const std::string& label) const {
        return root_ / "packs" / label;
    }
    std::filesystem::path PartPath(const std::string& label) const {
        return root_ / "downloads" / (label + ".zip");
    }
    std::filesystem::path PartTagPath(const std::string& label) const {
        return root_ / "downloads" / (label + ".etag");
    }
    std::filesystem::path StagingRoot() const { return root_ / "staging"; }

    // Creates the folders; false when it cannot.
    bool Prepare() const;

    std::optional<networking::ContentCatalogSnapshot> ReadCatalog() const;
    // Written to a temporary file and renamed over the old one.
    void WriteCatalog(const networking::ContentCatalogSnapshot& catalog) const;

    // The archive SHA-256 of the installed pack, none when it is not installed.
    std::optional<std::string> InstalledSha(const std::string& label) const;
    std::optional<networking::PackManifest> InstalledManifest(const std::string& label) const;
    // Bytes of a partial download that belongs to `etag`; a part of another version is
    // removed and counts 0.
    std::int64_t ResumableBytes(const std::string& label, const std::string& etag) const;
    void DropPart(const std::string& label) const;

    // Replaces the installed pack with the extracted folder `staged` (renamed, so the pack
    // is the old one or the new one whole).
    void Install(const std::string& label, const std::filesystem::path& staged,
                 const std::string& sha256) const;
    void RemovePack(const std::string& label) const;
    void RemoveAll() const;

  private:
    std::filesystem::path root_;
};

// A label may name a folder: letters, digits, '-' and '_' only.
bool IsValidPackLabel(const std::string& label);

}  // namespace velmora::content
