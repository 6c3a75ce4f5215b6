#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/localization/local_text.hpp"
#include "protocol/store_records.hpp"

namespace velmora::presentation {

// One button of the chat panel: the id it sends and the label it shows.
struct ChatChoice {
    std::string id;
    engine::LocalText label;
};

// The quick phrases the chat offers.
std::vector<ChatChoice> QuickPhraseChoices();

// The emoji or stickers (`kind`) the chat offers: the default set, then the items of that
// type in `store`'s inventory, in the order they were acquired, labelled with their
// catalogue titles as data. Without a store answer, the default set alone.
std::vector<ChatChoice> ItemChoices(std::string_view kind, const networking::StoreResponse* store);

}  // namespace velmora::presentation
