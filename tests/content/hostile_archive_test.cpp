/*
 * Builds archives that break one rule each and checks that ExtractPack refuses them for the
 * expected reason and leaves no file behind. A case holds a function that makes the archive's
 * bytes, which the test writes to disk and extracts into a cache folder inside a temporary one.
 * WriteZip makes the plain archives, Renamed patches names into them, and WithLibzip serves
 * entries that need a file type or a streamed source. The manifests are otherwise truthful, so
 * that the broken rule is what decides.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstring>
#include <functional>

#include "content/format/pack_builder.hpp"
#include "content/format/pack_extractor.hpp"
#include "content/format/sha256.hpp"
#include "tests/content/test_packs.hpp"

namespace velmora::content {
namespace {

using networking::PackManifest;
using networking::PackManifestFile;
using testing::TempFolder;

constexpr const char* kLabel = "skins-test";
const std::string kPicture(4000, 'p');

// Uses the label the tests pass to ExtractPack, so a refusal cannot come from a label that
// differs.
std::string ManifestOf(std::vector<PackManifestFile> files) {
    return networking::ToBody(PackManifest{kLabel, 1, std::move(files)});
}
// Gives the true size and hash of `bytes`. Cases that attack the name or the file type use it so
// that the content gives no reason to refuse.
PackManifestFile FileOf(const std::string& path, const std::string& bytes) {
    return {path, static_cast<std::int64_t>(bytes.size()), Sha256Hex(bytes)};
}

// Entry names that libzip would not write are written as a placeholder of the same length
// and then replaced in the archive's bytes (local header and central directory alike).
std::string Renamed(std::string archive, const std::string& placeholder, const std::string& name) {
    // A zip header stores the length of each name, and the central directory stores offsets. A
    // name of another length would break both.
    EXPECT_EQ(placeholder.size(), name.size());
    // The search goes on behind the inserted name, so replaced text is not looked at again and the
    // loop ends even if both names are equal.
    for (std::size_t at = archive.find(placeholder); at != std::string::npos;
         at = archive.find(placeholder, at + name.size())) {
        archive.replace(at, name.size(), name);
    }
    return archive;
}

std::string WithNamedEntry(const std::string& name) {
    // The manifest already carries the real name and the picture is all 'p', so a run of 'q' marks
    // the entry's name in the headers.
    const std::string placeholder(name.size(), 'q');
    return Renamed(WriteZip({{"manifest.json", ManifestOf({FileOf(name, kPicture)}), true},
                             {placeholder, kPicture, false}}),
                   placeholder, name);
}

// A libzip archive written to `file` with `add` adding the entries beside the manifest.
std::string WithLibzip(const TempFolder& folder, const std::string& manifest,
                       const std::function<void(zip_t*)>& add) {
    const auto file = folder.Path() / "libzip.zip";
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // The last argument, 0, leaves the buffer with the caller. libzip reads it in zip_close, so
    // `manifest` has to live until then.
    zip_source_t* source = zip_source_buffer(archive, manifest.data(), manifest.size(), 0);
    zip_file_add(archive, "manifest.json", source, 0);
    add(archive);
    // Sources are read and compressed here, not when they are added. Whatever `add` hands over
    // must still exist after it has returned.
    EXPECT_EQ(zip_close(archive), 0);
    return testing::ReadFile(file);
}

// Zeros without holding them in memory: the bomb's one entry.
zip_int64_t Zeros(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    // `state` points at the number of bytes still to be delivered. Opening the source does not
    // refill it, so the caller sets it beforehand.
    auto* left = static_cast<zip_uint64_t*>(state);
    switch (command) {
        case ZIP_SOURCE_OPEN:
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_READ: {
            // Never more than what is left. Once the counter is 0 the read returns 0, which libzip
            // takes as the end of the data.
            const zip_uint64_t n = std::min(length, *left);
            std::memset(data, 0, n);
            *left -= n;
            return static_cast<zip_int64_t>(n);
        }
        case ZIP_SOURCE_STAT: {
            auto* stat = static_cast<zip_stat_t*>(data);
            // No field is marked valid after this, so the size stays unknown to libzip until it
            // has read the source.
            zip_stat_init(stat);
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return 2 * sizeof(int);
        case ZIP_SOURCE_SUPPORTS:
            // Names the commands handled above; the list has to end with -1. Seeking is not among
            // them, so the data can be read only from front to back.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                  ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            return -1;
    }
}

struct HostileCase {
    const char* what;
    // Called inside the test, because some archives need the test's temporary folder to be written
    // in.
    std::function<std::string(const TempFolder&)> archive;
    // A part of the expected error text. It makes sure that the archive fails for its own flaw and
    // not for some other one.
    const char* refusal;
};

class HostileArchive : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileArchive, IsRefusedAndNothingIsWrittenOutsideTheCache) {
    TempFolder folder;
    const auto cache = folder.Path() / "cache";
    std::filesystem::create_directories(cache);
    const std::string bytes = GetParam().archive(folder);
    // Left by WithLibzip, and it would show up in the listing below. For cases that did not use it
    // the call does nothing.
    std::filesystem::remove(folder.Path() / "libzip.zip");
    testing::WriteFile(folder.Path() / "in.zip", bytes);
    // The limit is 8 MiB. Deflate shrinks zeros about 1000 to 1, so even the 1 GiB entry comes to
    // roughly 1 MiB.
    EXPECT_LT(bytes.size(), 8u << 20) << "the archive is small on disk";

    // The target lies two levels down on purpose: "../../evil.png" taken from cache/pack would
    // land in the temporary folder itself, where the listing below finds it.
    const ExtractOutcome outcome =
        ExtractPack(folder.Path() / "in.zip", cache / "pack", kLabel, ExtractLimits{});
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.error.find(GetParam().refusal), std::string::npos) << outcome.error;
    // Files and links are listed, folders are not, so the empty cache folder is no failure but a
    // half-extracted file in it is.
    EXPECT_EQ(testing::ListTree(folder.Path()), std::vector<std::string>{"in.zip"});
    // An absolute name would be written outside the temporary folder, where the listing cannot see
    // it.
    EXPECT_FALSE(std::filesystem::exists("/tmp/velmora-evil.png"));
}

const std::string kAbsolute = "/tmp/velmora-evil.png";

INSTANTIATE_TEST_SUITE_P(
    Refusals, HostileArchive,
    ::testing::Values(
        HostileCase{"zip-slip", [](const TempFolder&) { return WithNamedEntry("../../evil.png"); },
                    "unsafe entry name"},
        HostileCase{"zip-slip-inside",
                    [](const TempFolder&) { return WithNamedEntry("pawn/../../../evil.png"); },
                    "unsafe entry name"},
        HostileCase{"absolute", [](const TempFolder&) { return WithNamedEntry(kAbsolute); },
                    "unsafe entry name"},
        HostileCase{"symlink",
                    [](const TempFolder& folder) {
                        // Static because libzip reads the buffer in zip_close, after the inner
                        // function has returned.
                        static const std::string target = "../../../../etc/passwd";
                        return WithLibzip(
                            folder, ManifestOf({FileOf("pawn/link.png", target)}),
                            [](zip_t* archive) {
                                zip_source_t* source =
                                    zip_source_buffer(archive, target.data(), target.size(), 0);
                                const auto index =
                                    zip_file_add(archive, "pawn/link.png", source, 0);
                                // Unix keeps the file mode in the upper 16 bits of the attributes:
                                // S_IFLNK | 0777 is 0xA1FF, stored as 0xA1FF0000. Without it the
                                // entry would not be marked as a link.
                                zip_file_set_external_attributes(
                                    archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                    static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
                            });
                    },
                    "not a regular file"},
        HostileCase{"duplicate",
                    [](const TempFolder&) {
                        // The two names have 13 characters each. The second entry is written as
                        // bbbb and renamed afterwards, which gives two entries called aaaa.
                        return Renamed(
                            WriteZip({{"manifest.json",
                                       ManifestOf({FileOf("pawn/aaaa.png", kPicture)}), true},
                                      {"pawn/aaaa.png", kPicture, false},
                                      {"pawn/bbbb.png", kPicture, false}}),
                            "pawn/bbbb.png", "pawn/aaaa.png");
                    },
                    // libzip refuses two entries of one name as it opens the archive.
                    "not a readable zip archive"},
        HostileCase{"size-differs",
                    [](const TempFolder&) {
                        // The manifest describes the picture without its first 10 bytes, 3990 in
                        // all, while the entry has 4000.
                        return WriteZip(
                            {{"manifest.json",
                              ManifestOf({FileOf("pawn/a.png", kPicture.substr(10))}), true},
                             {"pawn/a.png", kPicture, false}});
                    },
                    "differs from the manifest"},
        HostileCase{"bomb-1GiB",
                    [](const TempFolder& folder) {
                        constexpr std::uint64_t kGiB = 1ull << 30;
                        // The manifest admits the full 1073741824 bytes, so the size does not
                        // contradict it. "0" is no SHA-256 value, but the refusal must come from
                        // the limits.
                        const std::string manifest = networking::ToBody(PackManifest{
                            kLabel, 1, {PackManifestFile{"pawn/bomb.png", kGiB, "0"}}});
                        return WithLibzip(folder, manifest, [](zip_t* archive) {
                            // Static because Zeros counts it down during zip_close, when this
                            // function has already returned. It is set anew each time as the count
                            // ends at 0.
                            static zip_uint64_t left;
                            left = kGiB;
                            zip_source_t* source = zip_source_function(archive, Zeros, &left);
                            const auto index = zip_file_add(archive, "pawn/bomb.png", source, 0);
                            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                                     ZIP_CM_DEFLATE, 1);
                        });
                    },
                    "past the size or ratio limit"}),
    [](const ::testing::TestParamInfo<HostileCase>& info) {
        std::string name = info.param.what;
        // Test names may hold letters, digits and underscores, so "bomb-1GiB" becomes "bomb_1GiB".
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST(HostileArchiveLimits, AnArchivePastTheTotalSizeIsRefusedEvenAtAFairRatio) {
    TempFolder folder;
    const std::string bytes =
        WriteZip({{"manifest.json", ManifestOf({FileOf("a.png", kPicture)}), true},
                  {"a.png", kPicture, false}});
    testing::WriteFile(folder.Path() / "in.zip", bytes);
    ExtractLimits limits;
    // The archive is well formed and its picture has 4000 bytes, so this lowered total is what it
    // fails on.
    limits.maxTotalBytes = 1000;
    const ExtractOutcome outcome =
        ExtractPack(folder.Path() / "in.zip", folder.Path() / "out", kLabel, limits);
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "out"));
}

}  // namespace
}  // namespace velmora::content
