#pragma once

#include <string>

#include "protocol/store_records.hpp"

namespace velmora::lobby {

// The store panel's texts made from its records.

// "COINS {coins}    GEMS {gems}", zero for a missing wallet.
std::string StoreWalletText(const networking::WalletSnapshot* wallet);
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
