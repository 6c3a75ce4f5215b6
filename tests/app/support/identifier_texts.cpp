/*
 * Finds labels that show players a raw identifier. IdentifierTexts() takes the active labels from
 * ScreenTexts(), cuts each into words of letters, digits and underscores, and tests the words one
 * by one. Item ids are compared in lower case, so the caller's set must be in lower case, as
 * CatalogItemIds() returns it.
 */
#include "tests/app/support/identifier_texts.hpp"

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/scene/node.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_input.hpp"
#include "tests/app/support/screen_texts.hpp"

namespace velmora::testing {
namespace {

bool IsWordCharacter(char c) {
    // The cast matters: a negative char, as in UTF-8 text, is undefined behaviour for isalnum.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

std::string Lower(std::string word) {
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word;
}

// "thumbs_up" counts, while "_up", "up_" and "a__b" do not. Writing the bound as i + 1 keeps an
// empty word from wrapping the unsigned size.
bool JoinsWithUnderscore(const std::string& word) {
    for (std::size_t i = 1; i + 1 < word.size(); ++i) {
        if (word[i] == '_' && word[i - 1] != '_' && word[i + 1] != '_') return true;
    }
    return false;
}

bool ShowsIdentifier(const std::string& text, bool verbatim, const std::set<std::string>& itemIds,
                     const std::set<std::string>& names) {
    for (std::size_t i = 0; i < text.size();) {
        if (!IsWordCharacter(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && IsWordCharacter(text[end])) ++end;
        const std::string word = text.substr(i, end - i);
        i = end;
        // Names are exempt first and must match in exact case. Item ids are then reported even in
        // verbatim labels, which escape only the underscore rule.
        if (names.contains(word)) continue;
        if (itemIds.contains(Lower(word))) return true;
        if (!verbatim && JoinsWithUnderscore(word)) return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> IdentifierTexts(engine::Engine& engine,
                                         const std::set<std::string>& itemIds,
                                         const std::set<std::string>& names) {
    std::vector<std::string> found;
    for (engine::Text* text : ScreenTexts(engine)) {
        const std::string& shown = text->GetText();
        if (!text->IsActiveAndEnabled() || shown.empty()) continue;
        const engine::Node* field = text->GetNode().Parent();
        if (field && field->GetComponent<engine::TextInput>() && text->GetNode().Name() == "Text") {
            continue;
        }
        if (ShowsIdentifier(shown, text->IsVerbatim(), itemIds, names)) {
            found.push_back(PathOf(text->GetNode()) + ": " + shown);
        }
    }
    return found;
}

std::set<std::string> CatalogItemIds(const std::string& catalogFile) {
    std::ifstream in(catalogFile);
    // A missing or malformed file makes parse() throw, so a wrong path cannot pass as an empty
    // catalogue.
    const nlohmann::json catalog = nlohmann::json::parse(in);
    std::set<std::string> ids;
    for (const nlohmann::json& item : catalog.at("items")) ids.insert(Lower(item.at("id")));
    return ids;
}

}  // namespace velmora::testing
