/*
 * Checks the key-value store by closing, damaging and reopening its file in a temporary folder.
 * Setters change memory only; Flush writes a temporary file, keeps the previous main file as the
 * last good copy and renames the new one into place. Opening reads the main file, falls back to
 * that copy when the main file is damaged or gone, and without a copy keeps the values it can
 * still read. The tests break this chain at different points, and a last one covers profile names.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/log_capture.hpp"
#include "engine/store/data_folder.hpp"
#include "engine/store/key_value_store.hpp"
#include "tests/support/temp_path.hpp"

namespace velmora::engine {
namespace {

class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = velmora::testing::MakeUniqueTempFolder("velmora-store");
        file = folder / "store.json";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
        // The stream is a temporary that closes at the end of this statement, so the bytes are
        // written out before a store opens the file.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::filesystem::path folder;
    std::filesystem::path file;
};

// The inner block destroys the first store, so the values must come from the file. The defaults
// passed below differ from the stored values, 1 against 0 for sound_enabled, so a lost value can't
// pass.
TEST_F(StoreTest, ValuesSurviveClosingAndReopening) {
    {
        KeyValueStore store(file);
        store.SetInt("sound_enabled", 0);
        store.SetFloat("speaker_volume", 0.25f);
        store.SetString("velmora.match.context", "practice");
        store.SetString("quoted", "line\n\"two\" — ●");
        ASSERT_TRUE(store.Flush());
    }
    KeyValueStore reopened(file);
    EXPECT_EQ(reopened.GetInt("sound_enabled", 1), 0);
    EXPECT_FLOAT_EQ(reopened.GetFloat("speaker_volume", 1), 0.25f);
    EXPECT_EQ(reopened.GetString("velmora.match.context", "online"), "practice");
    EXPECT_EQ(reopened.GetString("quoted"), "line\n\"two\" — ●");
}

TEST_F(StoreTest, GetsGiveTheDefaultForMissingKeysAndOtherTypes) {
    KeyValueStore store(file);
    store.SetString("name", "x");
    EXPECT_EQ(store.GetInt("missing", 7), 7);
    EXPECT_EQ(store.GetInt("name", 3), 3);
    EXPECT_FLOAT_EQ(store.GetFloat("name", 1.5f), 1.5f);
    EXPECT_TRUE(store.Has("name"));
    store.SetInt("name", 4);  // a new type replaces the old value
    EXPECT_EQ(store.GetString("name", "none"), "none");
    EXPECT_EQ(store.GetInt("name"), 4);
    store.Delete("name");
    EXPECT_FALSE(store.Has("name"));
}

TEST_F(StoreTest, UnflushedChangesAreNotWritten) {
    KeyValueStore store(file);
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Flush());
    store.SetInt("a", 2);
    // Opened while the first store still holds 2 in memory, so it reads the 1 of the last flush.
    KeyValueStore other(file);
    EXPECT_EQ(other.GetInt("a"), 1);
}

TEST_F(StoreTest, AFlushInterruptedBeforeTheRenameLosesNothingSavedBefore) {
    {
        KeyValueStore store(file);
        store.SetInt("velmora.bot.difficulty", 3);
        ASSERT_TRUE(store.Flush());
    }
    // What a crash between writing the temporary file and renaming it leaves behind.
    WriteFile(folder / "store.json.tmp",
              "{\"version\":1,\"values\":{\"velmora.bot.difficulty\":{\"ty");
    // The half-written temporary file must not be read here, and the next flush must replace it
    // and rename it away, which is why it is gone at the end.
    KeyValueStore reopened(file);
    EXPECT_EQ(reopened.GetInt("velmora.bot.difficulty"), 3);
    reopened.SetInt("velmora.bot.difficulty", 2);
    ASSERT_TRUE(reopened.Flush());
    EXPECT_EQ(KeyValueStore(file).GetInt("velmora.bot.difficulty"), 2);
    EXPECT_FALSE(std::filesystem::exists(folder / "store.json.tmp"));
}

TEST_F(StoreTest, AFailedFlushReportsFailureAndKeepsThePreviousFile) {
    {
        KeyValueStore store(file);
        store.SetInt("a", 1);
        ASSERT_TRUE(store.Flush());
    }
    std::filesystem::create_directories(folder /
                                        "store.json.tmp");  // the temporary file cannot be made
    KeyValueStore store(file);
    store.SetInt("a", 2);
    LogCapture log;
    EXPECT_FALSE(store.Flush());
    EXPECT_TRUE(log.Contains(spdlog::level::warn, "could not be written"));
    EXPECT_EQ(KeyValueStore(file).GetInt("a"), 1);
}

TEST_F(StoreTest, ADamagedFileGivesDefaultsAndAWarning) {
    // The second entry has a known type with a value that doesn't fit it, the third an unknown
    // type, the fourth valid JSON that isn't an object. Nothing was flushed before, so there is no
    // good copy to fall back on.
    const char* damaged[] = {"not json at all",
                             "{\"values\":{\"a\":{\"type\":\"int\",\"value\":\"x\"}}}",
                             "{\"values\":{\"a\":{\"type\":\"blob\",\"value\":1}}}", "[1,2,3]", ""};
    for (const char* bytes : damaged) {
        WriteFile(file, bytes);
        LogCapture log;
        KeyValueStore store(file);
        EXPECT_EQ(store.GetInt("a", 9), 9) << bytes;
        EXPECT_TRUE(log.Contains(spdlog::level::warn, "unreadable")) << bytes;
        EXPECT_TRUE(std::filesystem::exists(folder / "store.json.damaged")) << bytes;
        // Removed so that the next round's check can't be met by this round's file.
        std::filesystem::remove(folder / "store.json.damaged");
    }
}

// The name labels a failing case. A later test picks kDamages[3] by position, so the order of the
// entries matters.
struct DamageCase {
    const char* name;
    std::string bytes;
};

// What the main file holds after its damage: every case follows two good flushes.
const DamageCase kDamages[] = {
    {"truncated", "{\"version\":1,\"values\":{\"velmora.guest.device\":{\"type\":\"str"},
    {"garbage", "\x01\x7f not a store \xff"},
    {"empty", ""},
    {"one wrong type",
     "{\"version\":1,\"values\":{\"velmora.guest.device\":{\"type\":\"string\",\"value\":"
     "\"d1\"},\"matches\":{\"type\":\"int\",\"value\":\"seven\"}}}"},
};

TEST_F(StoreTest, ADamagedFileStartsFromTheLastGoodCopyWithAWarning) {
    for (const DamageCase& damage : kDamages) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        {
            KeyValueStore store(file);
            store.SetString("velmora.guest.device", "d1");
            store.SetInt("matches", 7);
            ASSERT_TRUE(store.Flush());
            // The second flush leaves the first one's file, with d1 and 7, as the last good copy,
            // so that copy is one flush behind.
            store.SetString("velmora.quorvi.session", "token");
            ASSERT_TRUE(store.Flush());
        }
        WriteFile(file, damage.bytes);
        LogCapture log;
        KeyValueStore recovered(file);
        EXPECT_EQ(recovered.GetString("velmora.guest.device"), "d1") << damage.name;
        EXPECT_EQ(recovered.GetInt("matches"), 7) << damage.name;
        EXPECT_TRUE(log.Contains(spdlog::level::warn, "last good copy")) << damage.name;
        EXPECT_TRUE(std::filesystem::exists(folder / "store.json.damaged")) << damage.name;

        // The next flush writes a good main file and leaves the last good copy in place.
        recovered.SetInt("matches", 8);
        ASSERT_TRUE(recovered.Flush());
        EXPECT_EQ(KeyValueStore(file).GetInt("matches"), 8) << damage.name;
        // With the main file gone the store has only the good copy to read, which shows that the
        // flush above didn't replace it with the damaged file.
        std::filesystem::remove(file);
        EXPECT_EQ(KeyValueStore(file).GetString("velmora.guest.device"), "d1") << damage.name;
    }
}

TEST_F(StoreTest, WithoutAGoodCopyTheReadableValuesOfADamagedFileAreKept) {
    WriteFile(file, kDamages[3].bytes);
    LogCapture log;
    KeyValueStore store(file);
    // Values are judged one by one here: the device is well formed and kept, while matches claims
    // to be an int but holds text and is dropped.
    EXPECT_EQ(store.GetString("velmora.guest.device"), "d1");
    EXPECT_FALSE(store.Has("matches"));
    EXPECT_TRUE(log.Contains(spdlog::level::warn, "unreadable"));
}

TEST_F(StoreTest, AFlushStoppedBetweenItsRenamesStartsFromTheLastGoodCopy) {
    {
        KeyValueStore store(file);
        store.SetInt("a", 1);
        ASSERT_TRUE(store.Flush());
        store.SetInt("a", 2);
        ASSERT_TRUE(store.Flush());
    }
    // Stands for a stop after the old main file was moved aside and before the new one took its
    // name. The 1 of the first flush comes back, not the 2.
    std::filesystem::remove(file);
    EXPECT_EQ(KeyValueStore(file).GetInt("a"), 1);
}

TEST(DataFolderTest, ProfileNamesCannotLeaveTheDataFolder) {
    for (const char* name : {"default", "second-client", "p_2"})
        EXPECT_TRUE(IsValidProfileName(name)) << name;
    // Both kinds of slash and a plain space are refused, and DataFolderForProfile makes the check
    // itself, so a caller can't skip it.
    for (const char* name : {"", "..", "../x", "a/b", "a b", "nul\\x"}) {
        EXPECT_FALSE(IsValidProfileName(name)) << name;
        EXPECT_THROW(DataFolderForProfile(name), std::invalid_argument) << name;
    }
}

}  // namespace
}  // namespace velmora::engine
