#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "protocol/item_kinds.hpp"
#include "protocol/store_records.hpp"
#include "server/storage/account_storage.hpp"

namespace velmora::server {

// The items of the store, read from a catalogue file and checked once at start.
class StoreCatalog {
  public:
    // Parses and checks a catalogue; throws std::runtime_error naming `source`, the
    // field and the reason ("catalog.json: items[3].price: must be 0 or more").
    static StoreCatalog Parse(std::string_view text, const std::string& source);

    const networking::StoreCatalogSnapshot& Snapshot() const { return snapshot_; }
    // The snapshot's JSON, written once: every store answer carries it.
    const std::string& SnapshotText() const { return snapshotText_; }
    // Null for an id that is not in the catalogue.
    const networking::StoreItemSnapshot* Find(std::string_view id) const;
    // The default item of an equippable kind (the classic look), which every account owns
    // without an inventory row; null when the catalogue names none.
    const std::string* DefaultOf(std::string_view kind) const;
    bool IsDefault(std::string_view id) const;
    // The default items, by kind, in the order of the file.
    const std::vector<std::pair<std::string, std::string>>& Defaults() const { return defaults_; }

  private:
    networking::StoreCatalogSnapshot snapshot_;
    std::string snapshotText_;
    std::vector<std::pair<std::string, std::string>> defaults_;  // kind, item id
};

// The catalogue file of the setting, or the one built into the server when it is empty.
StoreCatalog LoadStoreCatalog(const std::filesystem::path& file);
// server/catalog/catalog.json as it was when the server was built.
std::string_view BuiltInCatalogText();

using networking::IsEquippableKind;
using networking::IsItemKind;
// The slot of an equippable kind, null for the others.
std::string* EquipSlot(EquippedItems& equipped, std::string_view kind);

}  // namespace velmora::server
