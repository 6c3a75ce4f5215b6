/*
 * Finds labels whose wording bypassed the string tables. It relies on table texts being wrapped in
 * begin and end marks when they are set: what lies inside the marks is dropped, and any Latin
 * letter left over gives the label away.
 */
#include "tests/app/support/table_texts.hpp"

#include "engine/localization/localization.hpp"
#include "engine/scene/node.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_input.hpp"
#include "tests/app/support/screen_texts.hpp"

namespace velmora::testing {
namespace {

// The text without its marked table texts (which may hold others: arguments).
std::string OutsideTheTables(const std::string& text) {
    const std::string begin = engine::Localization::TableTextBegin;
    const std::string end = engine::Localization::TableTextEnd;
    std::string outside;
    // Marks nest when a table text is an argument of another, so a depth is counted. With [ and ]
    // as the marks, "[a [b] c] 12" leaves " 12"; a simple flag would let " c" through.
    int depth = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, begin.size(), begin) == 0) {
            ++depth;
            i += begin.size();
        } else if (text.compare(i, end.size(), end) == 0) {
            --depth;
            i += end.size();
        } else {
            if (depth == 0) outside += text[i];
            ++i;
        }
    }
    return outside;
}

// Tests ASCII letters only, so digits, punctuation and other scripts pass.
bool HasLatinLetter(const std::string& text) {
    for (char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> TextsNotFromTheTables(engine::Engine& engine) {
    std::vector<std::string> found;
    for (engine::Text* text : ScreenTexts(engine)) {
        const std::string& shown = text->GetText();
        if (!text->IsActiveAndEnabled() || shown.empty() || text->IsVerbatim()) continue;
        // What a player typed (or a field holds for editing) is theirs.
        const engine::Node* field = text->GetNode().Parent();
        if (field && field->GetComponent<engine::TextInput>() && text->GetNode().Name() == "Text") {
            continue;
        }
        // A label not set as localised is reported whatever it holds, even bare digits.
        if (!text->IsLocalized() || HasLatinLetter(OutsideTheTables(shown))) {
            found.push_back(PathOf(text->GetNode()) + ": " + shown);
        }
    }
    return found;
}

}  // namespace velmora::testing
