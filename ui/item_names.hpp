#pragma once

#include <string>

#include "engine/localization/local_text.hpp"

namespace velmora::ui {

// The name a player reads for a store item: its `store.item.<id>` text of the tables, else
// the title the server sent, else the id (a new item on the server still shows).
std::string ItemName(const std::string& id, const std::string& serverTitle = "");
// The same as a label's text: from the tables when they know the item, else data as it is.
engine::LocalText ItemNameText(const std::string& id, const std::string& serverTitle = "");

}  // namespace velmora::ui
