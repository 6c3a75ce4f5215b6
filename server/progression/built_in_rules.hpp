#pragma once

#include <string_view>

namespace velmora::server {

// The texts of server/rules/*.json as they were when the server was built.
struct BuiltInRuleTexts {
    std::string_view Login, Missions, Season, Chests, Achievements, Events, Tournament;
};
BuiltInRuleTexts BuiltInRules();

}  // namespace velmora::server
