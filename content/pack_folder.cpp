/*
 * Keeps the catalogue, the installed packs and the partial downloads on disk under one root. New
 * content is prepared under another name and then renamed into place, so readers do not meet
 * half-written files. Missing or unparsable records read as none, while failed writes and renames
 * throw. Labels become parts of paths unchecked here, so callers must test them with
 * IsValidPackLabel first.
 */
#include "content/pack_folder.hpp"

#include <fstream>
#include <random>
#include <sstream>

namespace velmora::content {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

void WriteText(const fs::path& file, const std::string& text) {
    // Beside the target, so the rename stays within one file system and replaces the old file in
    // one step.
    const fs::path temporary = file.string() + ".tmp";
    {
        // The inner scope closes the stream before the file is renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) throw std::runtime_error("Cannot write " + file.string() + ".");
    }
    fs::rename(temporary, file);
}

std::string UniqueSuffix() {
    std::random_device random;
    return std::to_string(random()) + std::to_string(random());
}

}  // namespace

bool IsValidPackLabel(const std::string& label) {
    if (label.empty() || label.size() > 64) return false;
    for (const char c : label) {
        // Dots and slashes are excluded, so a label cannot lead out of its folder. The cast is
        // needed because isalnum is undefined for negative values.
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) return false;
    }
    return true;
}

bool PackFolder::Prepare() const {
    std::error_code error;
    for (const char* part : {"packs", "downloads", "staging"}) {
        fs::create_directories(root_ / part, error);
        if (error) return false;
    }
    return true;
}

std::optional<networking::ContentCatalogSnapshot> PackFolder::ReadCatalog() const {
    const auto text = ReadText(root_ / "catalog.json");
    if (!text) return std::nullopt;
    try {
        return networking::ParseBody<networking::ContentCatalogSnapshot>(*text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void PackFolder::WriteCatalog(const networking::ContentCatalogSnapshot& catalog) const {
    WriteText(root_ / "catalog.json", networking::ToBody(catalog));
}

std::optional<std::string> PackFolder::InstalledSha(const std::string& label) const {
    return ReadText(PackPath(label) / "pack.sha256");
}

std::optional<networking::PackManifest> PackFolder::InstalledManifest(
    const std::string& label) const {
    const auto text = ReadText(PackPath(label) / "manifest.json");
    if (!text) return std::nullopt;
    try {
        return networking::ParseBody<networking::PackManifest>(*text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::int64_t PackFolder::ResumableBytes(const std::string& label, const std::string& etag) const {
    std::error_code error;
    const auto size = fs::file_size(PartPath(label), error);
    if (error) return 0;
    // A missing tag file compares unequal to any ETag, so a part of unknown origin is dropped as
    // well.
    if (ReadText(PartTagPath(label)) != etag) {
        DropPart(label);
        return 0;
    }
    return static_cast<std::int64_t>(size);
}

void PackFolder::DropPart(const std::string& label) const {
    std::error_code ignored;
    fs::remove(PartPath(label), ignored);
    fs::remove(PartTagPath(label), ignored);
}

void PackFolder::Install(const std::string& label, const fs::path& staged,
                         const std::string& sha256) const {
    // Written before the rename, so the hash appears together with the pack it describes.
    WriteText(staged / "pack.sha256", sha256);
    const fs::path target = PackPath(label);
    // A folder cannot be renamed over one that has content, so the old pack moves aside first. The
    // random suffix avoids a clash with a leftover from an earlier install.
    const fs::path retired = StagingRoot() / ("retired-" + label + "-" + UniqueSuffix());
    std::error_code error;
    if (fs::exists(target)) fs::rename(target, retired);
    fs::rename(staged, target);
    // Failure to delete the old pack is ignored, since the new one is already in place.
    fs::remove_all(retired, error);
}

void PackFolder::RemovePack(const std::string& label) const {
    std::error_code ignored;
    fs::remove_all(PackPath(label), ignored);
    DropPart(label);
}

void PackFolder::RemoveAll() const {
    std::error_code ignored;
    for (const char* part : {"packs", "downloads", "staging"})
        fs::remove_all(root_ / part, ignored);
    // Makes the empty folders again so that later downloads can use them; catalog.json is left
    // alone.
    Prepare();
}

}  // namespace velmora::content
