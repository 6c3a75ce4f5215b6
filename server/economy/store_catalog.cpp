/*
 * Turns the JSON text of the store catalogue into a checked StoreCatalog and answers lookups on
 * it. LoadStoreCatalog chooses the built-in text or a file and passes it to Parse, which reads the
 * items one by one through ReadItem and ItemReader, then checks what concerns the items together:
 * unique ids and at most one default per kind. The first fault ends the load through Refuse, so no
 * partly read catalogue reaches a caller. The snapshot's JSON is written last, once all items are
 * in.
 */
#include "server/economy/store_catalog.hpp"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <unordered_set>

namespace velmora::server {
namespace {

using nlohmann::json;

// Being noreturn, it lets callers use a pointer or value right after the check that guards it,
// with no else branch.
[[noreturn]] void Refuse(const std::string& source, const std::string& field,
                         const std::string& reason) {
    throw std::runtime_error("store catalogue " + source + ": " + field + ": " + reason);
}

// Reads one field of an item: missing or of another type is refused.
class ItemReader {
  public:
    // Keeps references to item and source, so both must outlive the reader; the path is its own
    // copy. With the path "items[3]", the key price is reported as "items[3].price".
    ItemReader(const json& item, const std::string& source, std::string path)
        : item_(item), source_(source), path_(std::move(path)) {}

    // An optional field may be missing or empty, and both give an empty string, but a value of
    // another type is refused even then. A required field must also have at least one character.
    std::string Text(const char* key, bool required) const {
        const json* value = Find(key);
        if (value == nullptr) {
            if (required) Refuse(source_, Field(key), "is missing");
            return {};
        }
        if (!value->is_string()) Refuse(source_, Field(key), "must be a string");
        std::string text = value->get<std::string>();
        if (required && text.empty()) Refuse(source_, Field(key), "must not be empty");
        return text;
    }
    // A JSON number written as 5.0 counts as a float and is refused. The upper limit of 1000000000
    // lies below the int32 maximum of 2147483647, so the final cast loses nothing.
    std::int32_t Price() const {
        const json* value = Find("price");
        if (value == nullptr) Refuse(source_, Field("price"), "is missing");
        if (!value->is_number_integer()) Refuse(source_, Field("price"), "must be an integer");
        const std::int64_t price = value->get<std::int64_t>();
        if (price < 0) Refuse(source_, Field("price"), "must be 0 or more");
        if (price > 1'000'000'000) Refuse(source_, Field("price"), "must be at most 1000000000");
        return static_cast<std::int32_t>(price);
    }
    // The fallback covers only a missing or null value; 0, 1 or "true" in place of a boolean is
    // refused.
    bool Flag(const char* key, bool fallback) const {
        const json* value = Find(key);
        if (value == nullptr) return fallback;
        if (!value->is_boolean()) Refuse(source_, Field(key), "must be true or false");
        return value->get<bool>();
    }
    std::string Field(const char* key) const { return path_ + "." + key; }

  private:
    // An explicit null counts as missing, so for an optional field writing null is the same as
    // leaving it out.
    const json* Find(const char* key) const {
        const auto it = item_.find(key);
        return it == item_.end() || it->is_null() ? nullptr : &*it;
    }
    const json& item_;
    const std::string& source_;
    std::string path_;
};

bool IsIdChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

struct CatalogEntry {
    networking::StoreItemSnapshot item;
    bool isDefault = false;
};

// Checks one item by itself; rules that span several items are left to Parse.
CatalogEntry ReadItem(const json& entry, const std::string& source, const std::string& path) {
    if (!entry.is_object()) Refuse(source, path, "must be an object");
    const ItemReader read(entry, source, path);
    networking::StoreItemSnapshot item;
    item.id = read.Text("id", true);
    // Text has already refused an empty id, so only the characters and the upper length remain to
    // be tested.
    if (!std::all_of(item.id.begin(), item.id.end(), IsIdChar) || item.id.size() > 64) {
        Refuse(source, read.Field("id"), "must be 1 to 64 characters of a-z 0-9 _");
    }
    item.type = read.Text("type", true);
    if (!IsItemKind(item.type)) {
        Refuse(source, read.Field("type"),
               "must be one of card, pawn, board, frame, winEffect, emoji, sticker");
    }
    item.title = read.Text("title", true);
    item.price = read.Price();
    item.currency = read.Text("currency", true);
    if (item.currency != "coins" && item.currency != "gems") {
        Refuse(source, read.Field("currency"), "must be coins or gems");
    }
    item.remote = read.Flag("remote", false);
    // The remote flag must be read before these two fields: a remote item needs both a content
    // label and an asset key, while for a built-in item they may be left out.
    item.contentLabel = read.Text("contentLabel", item.remote);
    item.assetKey = read.Text("assetKey", item.remote);
    item.active = read.Flag("active", true);
    item.featured = read.Flag("featured", false);
    const bool isDefault = read.Flag("default", false);
    if (isDefault && !IsEquippableKind(item.type)) {
        Refuse(source, read.Field("default"), "only an equippable kind has a default item");
    }
    // Comes after price, remote and active are read, since it compares them. A default item priced
    // at 100 is refused even if the rest is right.
    if (isDefault && (item.price != 0 || item.remote || !item.active)) {
        Refuse(source, read.Field("default"),
               "a default item is free, on sale and built into the client (not remote)");
    }
    return {std::move(item), isDefault};
}

}  // namespace

StoreCatalog StoreCatalog::Parse(std::string_view text, const std::string& source) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& error) {
        Refuse(source, "(file)", std::string("is not valid JSON: ") + error.what());
    }
    if (!root.is_object()) Refuse(source, "(file)", "must be a JSON object");
    StoreCatalog catalog;
    const auto version = root.find("version");
    // The order matters: the type is tested before the number is read, and the number is compared
    // as 64 bits before it is narrowed to 32.
    if (version == root.end() || !version->is_number_integer() ||
        version->get<std::int64_t>() < 1 || version->get<std::int64_t>() > INT32_MAX) {
        Refuse(source, "version", "must be a positive integer");
    }
    catalog.snapshot_.version = version->get<std::int32_t>();
    const auto items = root.find("items");
    if (items == root.end() || !items->is_array()) Refuse(source, "items", "must be an array");
    std::unordered_set<std::string> ids;
    for (std::size_t i = 0; i < items->size(); ++i) {
        const std::string path = "items[" + std::to_string(i) + "]";
        auto [item, isDefault] = ReadItem((*items)[i], source, path);
        // insert reports false when the id is already in the set, so the later of two equal ids is
        // the one named in the message.
        if (!ids.insert(item.id).second) {
            Refuse(source, path + ".id", "repeats the id " + item.id);
        }
        if (isDefault) {
            // DefaultOf searches the defaults gathered so far, so the second default of a kind
            // finds the first.
            if (catalog.DefaultOf(item.type) != nullptr) {
                Refuse(source, path + ".default", "a second default item of the kind " + item.type);
            }
            // Must stay above the push_back below, which moves the item's strings away.
            catalog.defaults_.emplace_back(item.type, item.id);
        }
        catalog.snapshot_.items.push_back(std::move(item));
    }
    // A copy made from the finished snapshot; code that changed the items afterwards would have to
    // write it again.
    catalog.snapshotText_ = networking::ToBody(catalog.snapshot_);
    return catalog;
}

// A linear search by exact id. The pointer refers to an element the catalogue owns, so it must not
// be kept longer than the catalogue.
const networking::StoreItemSnapshot* StoreCatalog::Find(std::string_view id) const {
    const auto it = std::find_if(snapshot_.items.begin(), snapshot_.items.end(),
                                 [id](const auto& item) { return item.id == id; });
    return it == snapshot_.items.end() ? nullptr : &*it;
}

const std::string* StoreCatalog::DefaultOf(std::string_view kind) const {
    const auto it = std::find_if(defaults_.begin(), defaults_.end(),
                                 [kind](const auto& entry) { return entry.first == kind; });
    return it == defaults_.end() ? nullptr : &it->second;
}

// An id that is not in the catalogue simply answers false.
bool StoreCatalog::IsDefault(std::string_view id) const {
    return std::any_of(defaults_.begin(), defaults_.end(),
                       [id](const auto& entry) { return entry.second == id; });
}

// The second argument to Parse only labels error messages, so a fault in the built-in text can be
// told from one in a configured file.
StoreCatalog LoadStoreCatalog(const std::filesystem::path& file) {
    if (file.empty()) return StoreCatalog::Parse(BuiltInCatalogText(), "catalog.json (built in)");
    std::ifstream in(file, std::ios::binary);
    if (!in) Refuse(file.string(), "(file)", "cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return StoreCatalog::Parse(text.str(), file.string());
}

// The pointer leads into the caller's own struct, so writing through it changes what is equipped.
// Callers must test for null, which emoji, sticker and unknown kinds get.
std::string* EquipSlot(EquippedItems& equipped, std::string_view kind) {
    if (kind == "card") return &equipped.Card;
    if (kind == "pawn") return &equipped.Pawn;
    if (kind == "board") return &equipped.Board;
    if (kind == "frame") return &equipped.Frame;
    if (kind == "winEffect") return &equipped.WinEffect;
    return nullptr;
}

}  // namespace velmora::server
