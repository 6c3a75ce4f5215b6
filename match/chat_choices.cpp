/*
 * Builds the id and label pairs for the chat panel's buttons. Phrases and default items get labels
 * computed by a function, so their text is looked up when the label is evaluated; owned items
 * carry their catalogue title as fixed text.
 */
#include "match/chat_choices.hpp"

#include <array>
#include <cctype>

#include "engine/localization/localization.hpp"
#include "match/match_chat_controller.hpp"
#include "protocol/chat_records.hpp"

namespace velmora::presentation {
namespace {

// Fallback label made from the id itself: "thumbs_up" becomes "THUMBS UP".
std::string Upper(std::string_view id) {
    std::string text(id);
    for (char& c : text) c = c == '_' ? ' ' : static_cast<char>(std::toupper(c));
    return text;
}

// The key joins kind and id, as in "chat.emoji.thumbs_up"; when the localization doesn't know it,
// the id is shown in capitals. The label captures the id as a view, so the array's text must
// outlive the labels.
template <std::size_t N>
void AddDefaults(std::vector<ChatChoice>& choices, std::string_view kind,
                 const std::array<std::string_view, N>& ids) {
    for (std::string_view id : ids) {
        const std::string key = std::string("chat.") + std::string(kind) + "." + std::string(id);
        choices.push_back({std::string(id), engine::LocalText([key, id] {
                               return engine::CurrentLocalization().Knows(key) ? engine::Tr(key)
                                                                               : Upper(id);
                           })});
    }
}

// Falls back to the id when there is no catalogue, no matching item or an empty title, so a button
// isn't left blank.
std::string TitleOf(const networking::StoreResponse& store, const std::string& id) {
    if (store.catalog) {
        for (const networking::StoreItemSnapshot& item : store.catalog->items) {
            if (item.id == id && !item.title.empty()) return item.title;
        }
    }
    return id;
}

}  // namespace

std::vector<ChatChoice> QuickPhraseChoices() {
    std::vector<ChatChoice> choices;
    for (std::string_view id : networking::kQuickPhraseIds) {
        // The id is copied into the closure, so this label doesn't depend on the source array.
        choices.push_back({std::string(id), engine::LocalText([id = std::string(id)] {
                               return MatchChatController::QuickLabel(id);
                           })});
    }
    return choices;
}

std::vector<ChatChoice> ItemChoices(std::string_view kind, const networking::StoreResponse* store) {
    std::vector<ChatChoice> choices;
    const bool emoji = kind == "emoji";
    if (emoji) {
        // Any kind other than "emoji" is treated as stickers, here and in the inventory below.
        AddDefaults(choices, kind, networking::kDefaultEmojiIds);
    } else {
        AddDefaults(choices, kind, networking::kDefaultStickerIds);
    }
    if (!store || !store->inventory) return choices;
    // Ids aren't compared with the defaults, so one could be listed twice; ChatButtonRow::Show
    // makes a single button for it.
    for (const std::string& id : emoji ? store->inventory->emojis : store->inventory->stickers) {
        choices.push_back({id, engine::Verbatim(TitleOf(*store, id))});
    }
    return choices;
}

}  // namespace velmora::presentation
