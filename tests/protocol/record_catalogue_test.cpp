/*
 * Checks every record type in AllRecords by writing it to JSON and reading it back, and checks
 * that the list itself is complete. The typed tests run once per record, on an empty one for the
 * number of keys and on one filled by Filler for the round trip. The last test reads the headers
 * and the documentation as text, so a record left out of the list or the docs fails even though
 * everything compiles.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/record_list.hpp"

namespace velmora::networking {
namespace {

// Gives every field of a record a distinct non-default value, nested records and arrays
// included, so that a round trip shows each field surviving on its own.
class Filler {
  public:
    void operator()(std::int32_t& value) { value = ++_counter; }
    // Starts above 2^53, where a double no longer holds every whole number, so a value that passes
    // through a double on the way can come back changed.
    void operator()(std::int64_t& value) { value = (std::int64_t{1} << 53) + ++_counter; }
    void operator()(float& value) { value = 0.1f * static_cast<float>(++_counter); }
    // Booleans cannot be told apart by number; true at least differs from a value-initialised
    // false.
    void operator()(bool& value) { value = true; }
    void operator()(double& value) { value = 0.5 * ++_counter; }
    void operator()(std::string& value) { value = std::to_string(++_counter) + "s"; }

    template <class T>
    void operator()(std::map<std::string, T>& values) {
        for (int i = 0; i < 2; ++i) (*this)(values[std::to_string(++_counter) + "k"]);
    }

    template <class T>
    void operator()(std::vector<T>& values) {
        // Two elements with different values, so lost or swapped ones show in the result.
        values.resize(2);
        for (T& value : values) (*this)(value);
    }

    template <class T>
    void operator()(std::optional<T>& value) {
        (*this)(value.emplace());
    }

    template <Record T>
    void operator()(T& record) {
        // Each field goes back through the overloads above, so nested records are filled by
        // recursion and share the one counter.
        VisitFields(record, [this](std::string_view, auto& field) { (*this)(field); });
    }

  private:
    std::int32_t _counter = 0;
};

template <class T>
class RecordCatalogueTest : public testing::Test {};

template <class List>
struct TestTypesOf;
template <class... Records>
struct TestTypesOf<RecordList<Records...>> {
    using Types = testing::Types<Records...>;
    static std::set<std::string> Names() {
        // The null pointer is there only for its type, which selects the DescribeRecord of that
        // record; no object is needed.
        return {std::string(DescribeRecord(static_cast<const Records*>(nullptr)).name)...};
    }
};

using CatalogueRecords = TestTypesOf<AllRecords>::Types;
TYPED_TEST_SUITE(RecordCatalogueTest, CatalogueRecords);

TYPED_TEST(RecordCatalogueTest, WritesOneKeyPerField) {
    const auto info = DescribeRecord(static_cast<const TypeParam*>(nullptr));
    // Holds for a default record, so fields with default values must be written too and not left
    // out.
    EXPECT_EQ(ToJson(TypeParam{}).size(), info.fieldCount) << info.name;
}

TYPED_TEST(RecordCatalogueTest, EveryFieldReadsBackAsWritten) {
    TypeParam record{};
    Filler{}(record);
    const std::string body = ToBody(record);

    // Comparing the two texts needs no equality operator on the records. A field lost in reading
    // would fall back to its default and change the second text.
    EXPECT_EQ(ToBody(ParseBody<TypeParam>(body)), body);
}

std::string Text(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The list holds every record a header of protocol/ declares, and docs/protocol-records.md
// names each in its table of files.
TEST(RecordListTest, HoldsEveryRecordOfTheHeadersAndTheDocsNameThemAll) {
    const std::filesystem::path root = VELMORA_SOURCE_ROOT;
    const std::set<std::string> listed = TestTypesOf<AllRecords>::Names();
    std::set<std::string> declared;
    // Group 1 is the name: both VELMORA_RECORD(Foo and VELMORA_EMPTY_RECORD(Foo give Foo.
    const std::regex record(R"(VELMORA_(?:EMPTY_)?RECORD\((\w+))");
    for (const auto& entry : std::filesystem::directory_iterator(root / "protocol")) {
        if (entry.path().extension() != ".hpp" || entry.path().filename() == "record_fields.hpp")
            continue;
        // Kept in a variable because the regex iterators point into it.
        const std::string text = Text(entry.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), record);
             it != std::sregex_iterator(); ++it) {
            declared.insert((*it)[1]);
        }
    }
    EXPECT_EQ(listed, declared);
    const std::string docs = Text(root / "docs" / "protocol-records.md");
    for (const std::string& name : declared) {
        // With the backticks, a name that is only part of a longer one does not count as
        // documented.
        EXPECT_NE(docs.find("`" + name + "`"), std::string::npos) << name << " is not in the docs";
    }
}

}  // namespace
}  // namespace velmora::networking
