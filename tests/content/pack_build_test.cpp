/*
 * Checks the way from a source folder to an archive and back: BuildPack must give repeatable
 * bytes, and ExtractPack must restore what the manifest lists. The rule for entry names, which
 * guards where extracted files may go, is tested by itself on a table of names.
 */
#include <gtest/gtest.h>

#include "content/format/pack_builder.hpp"
#include "content/format/pack_extractor.hpp"
#include "content/format/sha256.hpp"
#include "tests/content/test_packs.hpp"

namespace velmora::content {
namespace {

using testing::TempFolder;

TEST(PackBuild, TheSameSourceGivesTheSameBytes) {
    TempFolder folder;
    testing::WritePackSource(folder.Path(), "skins-test", 2);
    const BuiltPack first = BuildPack(folder.Path() / "skins-test");
    // Touches a source file without changing its content. If file times found their way into the
    // archive, the two builds would differ.
    std::filesystem::last_write_time(folder.Path() / "skins-test" / "pawn" / "pawn_0.png",
                                     std::filesystem::file_time_type::clock::now());
    const BuiltPack second = BuildPack(folder.Path() / "skins-test");
    EXPECT_EQ(first.bytes, second.bytes);
    // The hash covers the whole archive, not the files in it.
    EXPECT_EQ(first.sha256, Sha256Hex(first.bytes));
    EXPECT_EQ(first.manifest.label, "skins-test");
    EXPECT_EQ(first.manifest.version, 2);
    // WritePackSource makes three pictures by default; pack.json lies beside them and is not
    // listed.
    ASSERT_EQ(first.manifest.files.size(), 3u);
    EXPECT_EQ(first.manifest.files[0].path, "pawn/pawn_0.png");
    EXPECT_EQ(first.manifest.files[0].size, 20000);
}

TEST(PackBuild, TheShippedPacksBuildAndExtractWhole) {
    for (const char* label : {"skins-classic", "skins-neon"}) {
        TempFolder folder;
        const BuiltPack pack = BuildPack(std::filesystem::path(VELMORA_PACKS_DIR) / label);
        EXPECT_GE(pack.manifest.files.size(), 7u) << label;
        testing::WriteFile(folder.Path() / "pack.zip", pack.bytes);
        const ExtractOutcome outcome =
            ExtractPack(folder.Path() / "pack.zip", folder.Path() / "out", label);
        ASSERT_TRUE(outcome.ok) << outcome.error;
        for (const auto& file : pack.manifest.files) {
            // Hashes the extracted file from disk, so damage at any step between building and
            // writing shows up here.
            EXPECT_EQ(Sha256OfFile(folder.Path() / "out" / file.path), file.sha256) << file.path;
        }
    }
}

TEST(PackBuild, EntryNamesAreSafeOnlyWhenRelativeAndPlain) {
    // A name passes if it is relative and made of plain parts. Refused are a leading slash, the
    // parts "." and "..", empty parts (also from a trailing slash), backslashes, a drive prefix
    // and control characters. "a/../../b.png" shows that ".." counts in the middle too.
    const struct {
        const char* name;
        bool safe;
    } cases[] = {{"pawn/pawn_ember.png", true},
                 {"a.png", true},
                 {"/etc/passwd", false},
                 {"../a.png", false},
                 {"a/../../b.png", false},
                 {"a/./b.png", false},
                 {"a//b.png", false},
                 {"a\\b.png", false},
                 {"C:/a.png", false},
                 {"", false},
                 {"a/", false},
                 {"a\nb", false}};
    for (const auto& c : cases) EXPECT_EQ(IsSafeEntryName(c.name), c.safe) << c.name;
}

}  // namespace
}  // namespace velmora::content
