/*
 * Checks that std::optional converts to and from nlohmann JSON, with null standing for an empty
 * optional, both for plain values and for records nested in larger JSON. It also shows that a
 * record inside such a value can be read on its own and that a wrong field type raises
 * RecordFormatError.
 */
#include "protocol/json_optional.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "protocol/match_messages.hpp"

namespace velmora::networking {
namespace {

TEST(JsonOptionalTest, EmptyIsNullAndNullIsEmpty) {
    EXPECT_EQ(nlohmann::json(std::optional<int>{}).dump(), "null");
    EXPECT_EQ(nlohmann::json(std::optional<int>{4}).dump(), "4");
    EXPECT_EQ(nlohmann::json(nullptr).get<std::optional<std::string>>(), std::nullopt);
    EXPECT_EQ(nlohmann::json("a").get<std::optional<std::string>>(), "a");
}

TEST(JsonOptionalTest, RecordsConvertInsideLargerValues) {
    // ordered_json keeps keys in insertion order, which the exact text comparison below needs;
    // plain json would sort them.
    const nlohmann::ordered_json wrapped = {{"op", 103},
                                            {"move", std::optional<CaptureMessage>{{2, 1}}},
                                            {"none", std::optional<CaptureMessage>{}}};
    EXPECT_EQ(wrapped.dump(), R"({"op":103,"move":{"color":2,"pawnIndex":1},"none":null})");

    EXPECT_EQ(wrapped.at("move").get<CaptureMessage>().pawnIndex, 1);

    // Parsing into plain json runs the same conversions on the second JSON type.
    const auto parsed = nlohmann::json::parse(wrapped.dump());
    const auto move = parsed.at("move").get<std::optional<CaptureMessage>>();
    ASSERT_TRUE(move.has_value());
    EXPECT_EQ(move->color, 2);
    EXPECT_EQ(move->pawnIndex, 1);
    EXPECT_FALSE(parsed.at("none").get<std::optional<CaptureMessage>>().has_value());
    EXPECT_THROW(nlohmann::json::parse(R"({"color":"x"})").get<CaptureMessage>(),
                 RecordFormatError);
}

}  // namespace
}  // namespace velmora::networking
