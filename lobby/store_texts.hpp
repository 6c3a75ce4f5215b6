#pragma once

#include <string>

#include "engine/localization/local_text.hpp"
#include "protocol/store_records.hpp"

namespace velmora::lobby {

// The store panel's texts made from its records.

// "COINS {coins}    GEMS {gems}", zero for a missing wallet.
std::string StoreWalletText(const networking::WalletSnapshot* wallet);
// The item's name from the string tables by its id, else its title (its id without one) as
// the server wrote it.
engine::LocalText StoreItemTitle(const networking::StoreItemSnapshot& item);
// The same name as a text of the selected locale, for the status line.
std::string StoreItemName(const networking::StoreItemSnapshot& item);
// The type upper-cased and " • REMOTE PACK" or " • CORE".
std::string StoreItemDetails(const networking::StoreItemSnapshot& item);
// "EQUIPPED", "OWNED" or "".
std::string StoreItemState(bool owned, bool equipped);

// The one action of a row: its label and whether it may be pressed.
struct StoreAction {
    std::string label;
    bool enabled = false;
};
StoreAction StoreActionFor(const networking::StoreItemSnapshot& item, bool owned, bool equipped);
// The action while the item's pack downloads: "DOWNLOAD {percent}%".
StoreAction StoreDownloadAction(float fraction);

}  // namespace velmora::lobby
