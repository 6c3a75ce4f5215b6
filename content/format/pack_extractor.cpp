/*
 * Unpacks a pack archive into a new folder and believes none of its claims until they are checked.
 * ExtractPack first surveys all entries without decompressing them, then matches the manifest
 * against that survey, and only then writes the files, counting and hashing the bytes as they
 * pass. The order matters, because the writing step relies on names and sizes that the earlier
 * steps have accepted. A failed check throws a Refusal, which ExtractPack turns into the outcome's
 * error text after which it removes the folder.
 */
#include "content/format/pack_extractor.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <array>
#include <map>
#include <memory>
#include <set>

#include "content/format/sha256.hpp"

namespace velmora::content {
namespace {

namespace fs = std::filesystem;
using networking::PackManifest;

constexpr std::string_view kManifestName = "manifest.json";
// 1,048,576 bytes, which bounds the memory ReadManifestText allocates on the strength of a claimed
// size.
constexpr std::uint64_t kManifestLimit = 1 << 20;

// Not derived from std::exception, so a Refusal thrown inside ReadManifest's try block passes its
// handler and keeps its own reason.
struct Refusal {
    std::string reason;
};

// Discarding closes the archive without writing anything back.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

struct EntryInfo {
    zip_uint64_t index = 0;
    std::uint64_t size = 0;
};

// Checks every entry's kind, name and claimed sizes; gives the entries by name.
std::map<std::string, EntryInfo> SurveyEntries(zip_t* archive, const ExtractLimits& limits) {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0 || static_cast<std::uint64_t>(count) > limits.maxEntries) {
        throw Refusal{"too many entries"};
    }
    std::map<std::string, EntryInfo> entries;
    std::uint64_t total = 0;
    std::uint64_t totalCompressed = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t stat;
        // libzip marks in `valid` which fields it filled in; the name and both sizes must be there
        // before they are used below.
        if (zip_stat_index(archive, i, 0, &stat) != 0 ||
            (stat.valid & (ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE)) !=
                (ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE)) {
            throw Refusal{"unreadable entry"};
        }
        const std::string name = stat.name;
        if (!IsSafeEntryName(name)) throw Refusal{"unsafe entry name \"" + name + "\""};
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive, i, 0, &system, &attributes) != 0) {
            throw Refusal{"unreadable entry"};
        }
        // The upper 16 bits hold the Unix mode. 0100644 passes as a regular file and a link such
        // as 0120777 is refused; a mode without type bits is let through.
        const zip_uint32_t mode = attributes >> 16;
        if (system == ZIP_OPSYS_UNIX && (mode & S_IFMT) != 0 && (mode & S_IFMT) != S_IFREG) {
            throw Refusal{"entry \"" + name + "\" is not a regular file"};
        }
        // The map holds one entry per name, so a repeated name has to be refused here or it would
        // vanish from the later count.
        if (!entries.emplace(name, EntryInfo{i, stat.size}).second) {
            throw Refusal{"duplicate entry \"" + name + "\""};
        }
        // At the default ratio of 200, 1,000 compressed bytes may claim at most 200,000. A
        // compressed size of 0 counts as 1, so an empty entry passes. Checking each size before
        // adding it also keeps the sum small: 4096 entries of 256 MiB come to 2^40, far from
        // overflowing 64 bits.
        if (stat.size > limits.maxTotalBytes ||
            static_cast<double>(stat.size) >
                limits.maxRatio * static_cast<double>(std::max<zip_uint64_t>(stat.comp_size, 1))) {
            throw Refusal{"entry \"" + name + "\" is past the size or ratio limit"};
        }
        total += stat.size;
        totalCompressed += stat.comp_size;
    }
    if (total > limits.maxTotalBytes ||
        static_cast<double>(total) >
            limits.maxRatio * static_cast<double>(std::max<std::uint64_t>(totalCompressed, 1))) {
        throw Refusal{"archive is past the size or ratio limit"};
    }
    return entries;
}

Entry OpenEntry(zip_t* archive, zip_uint64_t index) {
    Entry entry(zip_fopen_index(archive, index, 0));
    if (!entry) throw Refusal{"unreadable entry"};
    return entry;
}

std::string ReadManifestText(zip_t* archive, const EntryInfo& info) {
    if (info.size > kManifestLimit) throw Refusal{"manifest too large"};
    Entry entry = OpenEntry(archive, info.index);
    // The spare byte reveals an entry that unpacks to more than it claims: with a claim of 10 the
    // buffer holds 11, and reading 11 is refused.
    std::string text(static_cast<std::size_t>(info.size) + 1, '\0');
    const zip_int64_t read = zip_fread(entry.get(), text.data(), text.size());
    if (read != static_cast<zip_int64_t>(info.size)) throw Refusal{"unreadable manifest"};
    text.resize(static_cast<std::size_t>(read));
    return text;
}

PackManifest ReadManifest(zip_t* archive, const std::map<std::string, EntryInfo>& entries,
                          const std::string& label) {
    const auto found = entries.find(std::string(kManifestName));
    if (found == entries.end()) throw Refusal{"no manifest"};
    PackManifest manifest;
    try {
        manifest = networking::ParseBody<PackManifest>(ReadManifestText(archive, found->second));
    } catch (const std::exception& error) {
        throw Refusal{std::string("bad manifest: ") + error.what()};
    }
    if (manifest.label != label) throw Refusal{"manifest names another pack"};
    // The extra one is the manifest itself, which does not list its own name: three pictures need
    // four entries. Together with the lookups below this finds entries that the manifest leaves
    // out.
    if (manifest.files.size() + 1 != entries.size()) {
        throw Refusal{"entries differ from the manifest"};
    }
    for (const auto& file : manifest.files) {
        const auto entry = entries.find(file.path);
        if (file.path == kManifestName || entry == entries.end()) {
            throw Refusal{"entries differ from the manifest"};
        }
        // The sign is tested first, since a negative size would turn into a huge number in the
        // cast.
        if (file.size < 0 || entry->second.size != static_cast<std::uint64_t>(file.size)) {
            throw Refusal{"size of \"" + file.path + "\" differs from the manifest"};
        }
    }
    return manifest;
}

// Creates the folders of `name` below `root` one component at a time, never through a link.
fs::path PrepareTarget(const fs::path& root, std::string_view name) {
    // For "pawn/pawn_ember.png" the loop makes `root`/pawn and the return adds the file name. The
    // name must have passed IsSafeEntryName, because its components are appended as they are. A
    // folder that exists already is no error, so several files can share one.
    fs::path target = root;
    std::size_t start = 0;
    for (std::size_t slash = name.find('/'); slash != std::string_view::npos;
         start = slash + 1, slash = name.find('/', start)) {
        target /= std::string(name.substr(start, slash - start));
        if (fs::is_symlink(target)) throw Refusal{"a link inside the pack folder"};
        fs::create_directory(target);
    }
    return target / std::string(name.substr(start));
}

class OutputFile {
  public:
    // O_EXCL refuses a file that is already there, which also stops a manifest that lists the same
    // path twice. O_NOFOLLOW refuses a link as the last component.
    explicit OutputFile(const fs::path& path)
        : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644)) {
        if (fd_ < 0) throw Refusal{"cannot create " + path.filename().string()};
    }
    ~OutputFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    void Write(const char* data, std::size_t size) {
        // A write may take fewer bytes than asked, so the rest is tried again. A result of 0
        // counts as failure, which keeps the loop from running forever.
        while (size > 0) {
            const ssize_t wrote = ::write(fd_, data, size);
            if (wrote <= 0) throw Refusal{"write failed"};
            data += wrote;
            size -= static_cast<std::size_t>(wrote);
        }
    }

  private:
    int fd_;
};

void ExtractFile(zip_t* archive, const EntryInfo& info, const networking::PackManifestFile& file,
                 const fs::path& destination) {
    Entry entry = OpenEntry(archive, info.index);
    OutputFile out(PrepareTarget(destination, file.path));
    Sha256Stream hash;
    std::array<char, 1 << 16> buffer{};
    std::uint64_t written = 0;
    while (true) {
        const zip_int64_t read = zip_fread(entry.get(), buffer.data(), buffer.size());
        if (read < 0) throw Refusal{"corrupt entry \"" + file.path + "\""};
        if (read == 0) break;
        written += static_cast<std::uint64_t>(read);
        // Tested before the write, so no more than the manifest's size ever reaches the disk,
        // whatever the entry unpacks to.
        if (written > static_cast<std::uint64_t>(file.size)) {
            throw Refusal{"size of \"" + file.path + "\" differs from the manifest"};
        }
        hash.Add(std::string_view(buffer.data(), static_cast<std::size_t>(read)));
        out.Write(buffer.data(), static_cast<std::size_t>(read));
    }
    if (written != static_cast<std::uint64_t>(file.size)) {
        throw Refusal{"size of \"" + file.path + "\" differs from the manifest"};
    }
    // The comparison is exact and FinishHex gives lower case, so the manifest's hashes must be in
    // lower case too.
    if (hash.FinishHex() != file.sha256) {
        throw Refusal{"SHA-256 of \"" + file.path + "\" differs from the manifest"};
    }
}

}  // namespace

bool IsSafeEntryName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = name.find('/', start);
        // For the last component `slash` is npos and the count is huge; substr cuts it off at the
        // end of the name. "a//b" and "a/" both yield an empty part and are refused, which rules
        // out folder entries as well.
        const std::string_view part = name.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (const char c : part) {
            // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed
            // and would be taken for control characters.
            if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
        }
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

ExtractOutcome ExtractPack(const fs::path& zipFile, const fs::path& destination,
                           const std::string& label, const ExtractLimits& limits) {
    ExtractOutcome outcome;
    int openError = 0;
    Archive archive(zip_open(zipFile.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &openError));
    if (!archive) {
        outcome.error = "not a readable zip archive";
        return outcome;
    }
    std::error_code ignored;
    // Returns before the try block, so the cleanup at the end never deletes a folder that this
    // call did not create. The parent folder must exist.
    if (!fs::create_directory(destination, ignored)) {
        outcome.error = "the destination exists already";
        return outcome;
    }
    try {
        const auto entries = SurveyEntries(archive.get(), limits);
        outcome.manifest = ReadManifest(archive.get(), entries, label);
        for (const auto& file : outcome.manifest.files) {
            ExtractFile(archive.get(), entries.at(file.path), file, destination);
        }
        // Written after all the files, from the parsed records and not copied from the archive.
        // PackFolder::InstalledManifest reads it back later.
        OutputFile manifest(destination / std::string(kManifestName));
        const std::string text = networking::ToBody(outcome.manifest);
        manifest.Write(text.data(), text.size());
        outcome.ok = true;
    } catch (const Refusal& refusal) {
        outcome.error = refusal.reason;
    } catch (const std::exception& error) {
        outcome.error = error.what();
    }
    // `ok` is set last, so a failure at any step removes everything written. The outcome's
    // manifest may be filled in even then, so callers must look at `ok` first.
    if (!outcome.ok) fs::remove_all(destination, ignored);
    return outcome;
}

}  // namespace velmora::content
