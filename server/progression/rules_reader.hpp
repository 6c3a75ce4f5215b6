/*
 * Checks rule values while they are read, so that what a getter returns already has the right type
 * and range. Each getter looks its key up through Find or Require, tests the value and either
 * returns it or throws through Refuse. Nested rewards get a reader of their own with a longer
 * path, so a refusal deep inside still names the whole path. Both lookups end in Find, which makes
 * an explicit null count as a missing field everywhere.
 */
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "server/progression/progression_rules.hpp"

namespace velmora::server {

inline constexpr std::int64_t kMaxRuleAmount = 1'000'000'000;

// Reads the fields of one object of one rules file; every refusal names the file (`file` is
// its label, "progression rules season.json"), the field's path and the reason.
class RulesReader {
  public:
    // Keeps references to `object` and `file`, so both must outlive the reader. An empty path
    // marks the top-level object, whose refusals are reported under "(file)".
    RulesReader(const nlohmann::json& object, const std::string& file, std::string path)
        : object_(object), file_(file), path_(std::move(path)) {
        if (!object_.is_object()) Refuse(path_.empty() ? "(file)" : path_, "must be an object");
    }

    [[noreturn]] void Refuse(const std::string& field, const std::string& reason) const {
        throw std::runtime_error(file_ + ": " + field + ": " + reason);
    }
    // With path "reward" and key "coins" this gives "reward.coins"; with an empty path it gives
    // just "coins".
    std::string Field(std::string_view key) const {
        return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
    }

    const nlohmann::json* Find(std::string_view key) const {
        const auto it = object_.find(key);
        return it == object_.end() || it->is_null() ? nullptr : &*it;
    }
    const nlohmann::json& Require(std::string_view key) const {
        const nlohmann::json* value = Find(key);
        if (!value) Refuse(Field(key), "is missing");
        return *value;
    }

    // An optional text that is absent comes back as "", the same as one written empty; a required
    // one is refused in both cases.
    std::string Text(std::string_view key, bool required) const {
        const nlohmann::json* value = required ? &Require(key) : Find(key);
        if (!value) return {};
        if (!value->is_string()) Refuse(Field(key), "must be a string");
        std::string text = value->get<std::string>();
        if (required && text.empty()) Refuse(Field(key), "must not be empty");
        return text;
    }
    std::string Id(std::string_view key) const {
        std::string id = Text(key, true);
        // Text has already refused an empty string, so only the upper bound is checked here.
        const bool valid = id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
                               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
                           });
        if (!valid) Refuse(Field(key), "must be 1 to 64 characters of a-z 0-9 _");
        return id;
    }
    std::int64_t Integer(std::string_view key, std::int64_t low, std::int64_t high,
                         std::optional<std::int64_t> fallback = std::nullopt) const {
        // A fallback makes the key optional. It is returned as given, without the range check.
        const nlohmann::json* value = fallback ? Find(key) : &Require(key);
        if (!value) return *fallback;
        // A number written with a fraction part, such as 5.0, is held as floating point and is
        // refused here.
        if (!value->is_number_integer()) Refuse(Field(key), "must be an integer");
        const std::int64_t number = value->get<std::int64_t>();
        if (number < low || number > high) {
            Refuse(Field(key), "must be " + std::to_string(low) + " to " + std::to_string(high));
        }
        return number;
    }
    double Number(std::string_view key, double low, double high, double fallback) const {
        const nlohmann::json* value = Find(key);
        if (!value) return fallback;
        if (!value->is_number()) Refuse(Field(key), "must be a number");
        const double number = value->get<double>();
        // Written as a negation so that a NaN, for which both comparisons are false, is refused
        // too.
        if (!(number >= low && number <= high)) {
            Refuse(Field(key), "must be a number from " + Short(low) + " to " + Short(high));
        }
        return number;
    }
    const nlohmann::json& Array(std::string_view key) const {
        const nlohmann::json& value = Require(key);
        if (!value.is_array() || value.empty()) Refuse(Field(key), "must be a non-empty array");
        return value;
    }
    std::string Count(std::string_view key) const {
        std::string count = Text(key, true);
        if (!IsProgressCount(count)) {
            // The names are spelled out by hand and do not follow IsProgressCount by themselves.
            Refuse(Field(key),
                   "must be one of matches, wins, captures, finishes, sixes, online_matches");
        }
        return count;
    }
    Reward Pays(std::string_view key) const {
        const nlohmann::json* value = Find(key);
        if (!value) return {};
        // The nested reader refers to a value inside object_ and to the same label, both of which
        // outlive it.
        const RulesReader reward(*value, file_, Field(key));
        return ReadReward(reward);
    }
    const std::string& File() const { return file_; }

    static Reward ReadReward(const RulesReader& read) {
        Reward reward;
        reward.Coins = read.Integer("coins", 0, kMaxRuleAmount, 0);
        reward.Gems = read.Integer("gems", 0, kMaxRuleAmount, 0);
        // An absent itemId means no item, but one present as "" is refused by Id.
        reward.ItemId = read.Find("itemId") ? read.Id("itemId") : "";
        return reward;
    }

  private:
    static std::string Short(double value) {
        // A stream prints 0.5 as "0.5", where std::to_string would give "0.500000".
        std::ostringstream text;
        text << value;
        return text.str();
    }

    const nlohmann::json& object_;
    const std::string& file_;
    std::string path_;
};

// The parsed text of one rules file; a refusal names the file by its label.
nlohmann::json ParseRulesFile(std::string_view text, const std::string& file);

}  // namespace velmora::server
