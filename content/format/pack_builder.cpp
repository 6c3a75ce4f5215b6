/*
 * Turns a source folder into a pack archive held in memory, using libzip. BuildPack collects the
 * pictures, fills the manifest with their sizes and hashes, and gives the entries to WriteZip,
 * which adds them one by one and copies the finished archive out of libzip's buffer. Entry order,
 * time stamp, mode and compression are fixed here, so the bytes depend neither on the clock nor on
 * the order in which the disk lists files. Failures are thrown as exceptions.
 */
#include "content/format/pack_builder.hpp"

#include <zip.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "content/format/sha256.hpp"

namespace velmora::content {
namespace {

// 1 January 2024, 00:00:00, in MS-DOS form; the same on every machine and in every zone.
constexpr zip_uint16_t kDosDate = ((2024 - 1980) << 9) | (1 << 5) | 1;
constexpr zip_uint16_t kDosTime = 0;
// Octal file type and rw-r--r-- permissions. AddEntry shifts it into the upper 16 bits of the
// external attributes, where SurveyEntries in the extractor looks for the file type.
constexpr zip_uint32_t kRegularFileMode = 0100644;

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("Cannot read " + file.string() + ".");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

[[noreturn]] void ThrowZip(zip_error_t* error, const std::string& what) {
    const std::string message = what + ": " + zip_error_strerror(error);
    throw std::runtime_error(message);
}

void AddEntry(zip_t* archive, const ZipEntry& entry) {
    // The final 0 leaves the bytes owned by the caller. libzip reads them only in zip_close, so
    // the entries must stay alive and unchanged until then.
    zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
    if (!source) ThrowZip(zip_get_error(archive), "zip source");
    const zip_int64_t index =
        zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    // The archive owns the source only once the add has succeeded; after a failure it must be
    // freed here.
    if (index < 0) {
        zip_source_free(source);
        ThrowZip(zip_get_error(archive), "zip entry " + entry.name);
    }
    const auto at = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(archive, at, entry.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                 entry.deflate ? 9 : 0) != 0 ||
        zip_file_set_dostime(archive, at, kDosTime, kDosDate, 0) != 0 ||
        zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX, kRegularFileMode << 16) !=
            0) {
        ThrowZip(zip_get_error(archive), "zip entry " + entry.name);
    }
}

std::string TakeBytes(zip_source_t* source) {
    zip_stat_t stat;
    if (zip_source_stat(source, &stat) != 0 || zip_source_open(source) != 0) {
        ThrowZip(zip_source_error(source), "zip buffer");
    }
    std::string bytes(static_cast<std::size_t>(stat.size), '\0');
    const zip_int64_t read = zip_source_read(source, bytes.data(), bytes.size());
    zip_source_close(source);
    if (read != static_cast<zip_int64_t>(bytes.size()))
        ThrowZip(zip_source_error(source), "zip buffer");
    return bytes;
}

}  // namespace

std::string WriteZip(const std::vector<ZipEntry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) ThrowZip(&error, "zip buffer");
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(buffer);
        ThrowZip(&error, "zip archive");
    }
    // zip_close gives up the archive's reference to the buffer. This second reference keeps the
    // written bytes readable for TakeBytes, and every path below has to free it once.
    zip_source_keep(buffer);
    try {
        for (const ZipEntry& entry : entries) AddEntry(archive, entry);
    } catch (...) {
        zip_discard(archive);
        zip_source_free(buffer);
        throw;
    }
    if (zip_close(archive) != 0) {
        // The message belongs to the archive, so it is copied before zip_discard frees it. A
        // failed zip_close leaves the archive open, hence the discard.
        const std::string message = zip_error_strerror(zip_get_error(archive));
        zip_discard(archive);
        zip_source_free(buffer);
        throw std::runtime_error("zip archive: " + message);
    }
    std::string bytes;
    try {
        bytes = TakeBytes(buffer);
    } catch (...) {
        zip_source_free(buffer);
        throw;
    }
    zip_source_free(buffer);
    return bytes;
}

BuiltPack BuildPack(const std::filesystem::path& sourceFolder) {
    namespace fs = std::filesystem;
    BuiltPack pack;
    // The last path component becomes the label, so the path must not end in a slash.
    pack.manifest.label = sourceFolder.filename().string();
    const nlohmann::json description = nlohmann::json::parse(ReadFile(sourceFolder / "pack.json"));
    pack.manifest.version = description.at("version").get<int>();

    std::vector<std::pair<std::string, fs::path>> pictures;
    for (const auto& item : fs::recursive_directory_iterator(sourceFolder)) {
        // Tested before is_regular_file, which follows links and would accept a link to a picture.
        if (item.is_symlink()) throw std::runtime_error("A link in " + item.path().string() + ".");
        if (!item.is_regular_file() || item.path().extension() != ".png") continue;
        pictures.emplace_back(fs::relative(item.path(), sourceFolder).generic_string(),
                              item.path());
    }
    std::sort(pictures.begin(), pictures.end());

    // Slot 0 is reserved for the manifest, which can be written only after every picture has been
    // read and hashed.
    std::vector<ZipEntry> entries(1);
    for (const auto& [name, file] : pictures) {
        ZipEntry& entry = entries.emplace_back(ZipEntry{name, ReadFile(file), false});
        pack.manifest.files.push_back(networking::PackManifestFile{
            name, static_cast<std::int64_t>(entry.bytes.size()), Sha256Hex(entry.bytes)});
    }
    entries[0] = ZipEntry{"manifest.json", networking::ToBody(pack.manifest), true};
    pack.bytes = WriteZip(entries);
    pack.sha256 = Sha256Hex(pack.bytes);
    return pack;
}

}  // namespace velmora::content
