/*
 * Turns the text of a rules file into JSON, rethrowing a syntax error as a runtime_error that
 * starts with the file's label.
 */
#include "server/progression/rules_reader.hpp"

namespace velmora::server {

nlohmann::json ParseRulesFile(std::string_view text, const std::string& file) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        throw std::runtime_error(file + ": (file): is not valid JSON: " + error.what());
    }
}

}  // namespace velmora::server
