#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/record_text.hpp"

namespace velmora::server {

// Small JSON texts built by appending: the stored form of a running match.
class JsonText {
  public:
    JsonText() { text_.reserve(160); }

    JsonText& Field(std::string_view key, std::int64_t value);
    JsonText& Field(std::string_view key, int value) { return Field(key, std::int64_t{value}); }
    JsonText& Field(std::string_view key, const char* value) {
        return Field(key, std::string_view(value));
    }
    JsonText& Field(std::string_view key, bool value);
    JsonText& Field(std::string_view key, std::string_view value);
    // `json` is inserted as it is (an object or array already written).
    JsonText& Raw(std::string_view key, std::string_view json);
    std::string Done();

  private:
    void Key(std::string_view key);
    std::string text_ = "{";
};

using networking::AppendEscaped;

}  // namespace velmora::server
