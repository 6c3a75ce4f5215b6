#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/engine.hpp"

namespace velmora::testing {

// Every visible text that shows an identifier instead of a name, as "path: text": a word that
// is one of `itemIds` in any case ("PAWN_EMBER", "card_royal"), or, outside data shown as it
// is (engine::Verbatim), a word with an underscore between letters or digits ("thumbs_up",
// "ONLINE_MATCHES"). The words of `names` (the players' user names and ids, which hold
// underscores and are shown on purpose) are left alone, and so is the typed text of a text
// input.
std::vector<std::string> IdentifierTexts(engine::Engine& engine,
                                         const std::set<std::string>& itemIds,
                                         const std::set<std::string>& names);

// The ids of the items of a store catalogue file, in lower case.
std::set<std::string> CatalogItemIds(const std::string& catalogFile);

}  // namespace velmora::testing
