/*
 * Answers the store's three remote procedures: showing the store, buying an item and equipping
 * one. The purchase and equip handlers look up the requested item before any storage job is
 * queued, so a bad request throws straight out of the handler, while an ApiError raised inside the
 * job comes back as an error response. The job reads the account and the owned items, makes its
 * change and builds the answer from both. Queued work holds references to the ApiContext and its
 * catalog, so both must outlive it.
 */
#include "server/routes/store_procedures.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

#include "protocol/record_keys.hpp"
#include "server/common/api_error.hpp"
#include "server/common/json_fields.hpp"
#include "server/common/secure_random.hpp"
#include "server/common/unix_time.hpp"
#include "server/economy/wallet_ledger.hpp"
#include "server/match/rpc_answers.hpp"
#include "server/match/store_answer.hpp"

namespace velmora::server::rpc {
namespace {

using networking::FieldKey;
using networking::StoreItemRequest;
using networking::StoreResponse;
using networking::ToBody;
using nlohmann::json;

// The account comes back as a copy: editing it changes nothing in storage until it is written
// back, as Equip does with UpdateEquipped.
Account RequireAccount(Storage& storage, const std::string& userId) {
    auto account = storage.FindAccount(userId);
    if (!account) throw ApiError::Unauthorized("Unknown account.");
    return *account;
}

// An empty id is refused here with its own message instead of reaching the catalog and being
// reported as an unknown item.
std::string RequestedItemId(const json& body) {
    std::string id = StringField(body, FieldKey<&StoreItemRequest::itemId>, 64);
    if (id.empty()) throw ApiError::InvalidArgument("itemId is required.");
    return id;
}

// The reference points at the catalog's own item. Handlers pass it on to a storage job that may
// run after they return, so the catalog must keep its items in place meanwhile.
const networking::StoreItemSnapshot& RequireItem(const StoreCatalog& catalog,
                                                 const std::string& id) {
    const auto* item = catalog.Find(id);
    if (item == nullptr)
        throw ApiError::NotFound("item_not_found", "No store item has the id " + id + ".");
    return *item;
}

// Only the id is compared, not the kind. Callers test for default items separately, since this
// looks at the owned list alone.
bool Owns(const std::vector<OwnedItem>& owned, const std::string& itemId) {
    return std::any_of(owned.begin(), owned.end(),
                       [&](const OwnedItem& item) { return item.ItemId == itemId; });
}

// Makes a repeated purchase an ordinary answer instead of an error. No receipt id is set, because
// this request bought nothing.
StoreResponse AlreadyOwned(const Account& account, const std::vector<OwnedItem>& owned,
                           const std::string& itemId) {
    StoreResponse answer = StoreAnswer(account, owned);
    answer.alreadyOwned = true;
    answer.purchasedItemId = itemId;
    return answer;
}

// One purchase, inside the storage job's transaction: the charge, its ledger row and
// the item are written together or not at all.
StoreResponse Purchase(Storage& storage, const StoreCatalog& catalog, const std::string& userId,
                       const networking::StoreItemSnapshot& item) {
    Account account = RequireAccount(storage, userId);
    std::vector<OwnedItem> owned = storage.OwnedItems(userId);
    // Tested before item.active, so the owner of an item that has since left the sale gets
    // alreadyOwned and not "not_on_sale".
    if (catalog.IsDefault(item.id) || Owns(owned, item.id)) {
        return AlreadyOwned(account, owned, item.id);
    }
    if (!item.active) throw ApiError(409, "not_on_sale", item.title + " is not on sale.");
    const std::int64_t now = UnixNow();
    // The operation key names the item and nothing that changes between attempts, so a second
    // purchase by the same user posts under the same key and can be recognised as a duplicate. The
    // receipt id is new each time: "r_" and 24 hexadecimal digits from 12 random bytes.
    OwnedItem bought{.ItemId = item.id,
                     .Kind = item.type,
                     .ReceiptId = "r_" + RandomHex(12),
                     .OperationKey = "purchase:" + item.id,
                     .Currency = item.currency,
                     .Price = item.price};
    // A charge is posted as a negative amount: an item priced 250 posts -250.
    const LedgerPosting posting = PostToWallet(storage, userId, item.currency, -item.price,
                                               LedgerReason::Purchase, bought.OperationKey, now);
    if (posting == LedgerPosting::Insufficient) {
        // `account` was read before the posting, so this is the balance the charge was tried
        // against.
        const std::int64_t held = item.currency == kGems ? account.Gems : account.Coins;
        throw ApiError(409, "insufficient_funds",
                       "Not enough " + item.currency + ": " + item.title + " costs " +
                           std::to_string(item.price) + " and the wallet holds " +
                           std::to_string(held) + ".");
    }
    if (posting == LedgerPosting::Duplicate) {
        // An identical purchase was charged first (one that ran beside this one on another
        // connection to the database, or one whose item is missing): nothing more is charged,
        // and the item is the caller's at the price that was paid.
        owned = storage.OwnedItems(userId);
        // The list was just read again: the item may have been added since the first check, and
        // then no second row may be inserted.
        if (Owns(owned, item.id)) return AlreadyOwned(account, owned, item.id);
        // The sign is turned back, so a posting of -250 records a price of 250 even if the catalog
        // now asks 300. value() throws if no amount was posted under this key.
        bought.Price = -storage.PostedAmount(userId, item.currency, bought.OperationKey).value();
    }
    storage.InsertOwnedItem(userId, bought, now);
    spdlog::info("event=store_purchase user={} item={} price={} currency={} receipt={}", userId,
                 item.id, bought.Price, item.currency, bought.ReceiptId);
    owned.push_back(bought);
    // The charge changed the stored wallet, so the account is read again; the owned list only
    // needs the new item appended.
    account = RequireAccount(storage, userId);
    StoreResponse answer = StoreAnswer(account, owned);
    answer.purchasedItemId = item.id;
    answer.receiptId = bought.ReceiptId;
    return answer;
}

// A default item is owned by everyone; its slot is stored empty, the look every client draws
// for a slot that holds nothing.
StoreResponse Equip(Storage& storage, const StoreCatalog& catalog, const std::string& userId,
                    const networking::StoreItemSnapshot& item) {
    Account account = RequireAccount(storage, userId);
    const std::vector<OwnedItem> owned = storage.OwnedItems(userId);
    const bool isDefault = catalog.IsDefault(item.id);
    // A default item passes without a row in the owned list.
    if (!isDefault && !Owns(owned, item.id)) {
        throw ApiError(409, "not_owned", "You do not own " + item.title + ".");
    }
    *EquipSlot(account.Equipped, item.type) = isDefault ? std::string() : item.id;
    // `account` was read in this same job and only one slot was changed, so the other slots are
    // written back as they were.
    storage.UpdateEquipped(userId, account.Equipped);
    StoreResponse answer = StoreAnswer(account, owned);
    answer.equippedItemId = item.id;
    return answer;
}

// Like AnswerFromStorage, and once the change has committed the realtime side learns
// the caller's cosmetics and chat items, so that their matches show and accept them.
void AnswerAndTellHub(ApiContext& api, Respond respond, const std::string& userId,
                      std::function<StoreResponse(Storage&)> work) {
    // Success, ApiError and the failure callback all need the one responder, so they share it.
    auto shared = std::make_shared<Respond>(std::move(respond));
    api.Db.Submit(
        [&api, shared, userId, work = std::move(work)](Storage& storage) -> DbWorker::Continuation {
            // Only ApiError becomes a response here; any other exception leaves the job and is
            // left to DbWorker.
            try {
                StoreResponse answer = work(storage);
                return [&api, shared, userId, answer = std::move(answer)] {
                    // The hub is updated before the response goes out, so a client that has its
                    // answer can already use the item in a match. This happens in the
                    // continuation, not in the storage job.
                    api.Hub.SetItems(userId,
                                     answer.equipped.value_or(networking::EquippedSnapshot{}),
                                     ChatItemsOf(answer));
                    (*shared)(HttpResponse{200, StoreAnswerBody(api.Catalog, answer)});
                };
            } catch (const ApiError& error) {
                // The response is built now because `error` does not live beyond the catch block,
                // while the continuation runs later.
                return [shared, response = ErrorResponse(error.Status(), error.Code(),
                                                         error.what())] { (*shared)(response); };
            }
        },
        [shared] { (*shared)(ErrorResponse(500, "internal", "The server failed.")); });
}

}  // namespace

// Changes nothing, so it uses AnswerFromStorage and leaves the hub alone. The user id is copied
// because the job can outlast `caller`.
void GetStore(ApiContext& api, const TokenClaims& caller, const json&, Respond respond) {
    AnswerFromStorage(api.Db, std::move(respond),
                      [&catalog = api.Catalog, userId = caller.UserId](Storage& storage) {
                          const Account account = RequireAccount(storage, userId);
                          return StoreAnswerBody(catalog,
                                                 StoreAnswer(account, storage.OwnedItems(userId)));
                      });
}

void PurchaseStoreItem(ApiContext& api, const TokenClaims& caller, const json& body,
                       Respond respond) {
    const auto& item = RequireItem(api.Catalog, RequestedItemId(body));
    // `item` is itself a reference, so capturing it by reference binds to the catalog's object and
    // not to a local that ends with this function.
    AnswerAndTellHub(api, std::move(respond), caller.UserId,
                     [&item, &catalog = api.Catalog, userId = caller.UserId](Storage& storage) {
                         return Purchase(storage, catalog, userId, item);
                     });
}

void EquipStoreItem(ApiContext& api, const TokenClaims& caller, const json& body, Respond respond) {
    const auto& item = RequireItem(api.Catalog, RequestedItemId(body));
    // Equip writes through the slot pointer for the item's type without testing it, so it relies
    // on this check having turned other kinds away.
    if (!IsEquippableKind(item.type)) {
        throw ApiError::InvalidArgument(item.title + " is a " + item.type +
                                        " and cannot be equipped.");
    }
    AnswerAndTellHub(api, std::move(respond), caller.UserId,
                     [&item, &catalog = api.Catalog, userId = caller.UserId](Storage& storage) {
                         return Equip(storage, catalog, userId, item);
                     });
}

}  // namespace velmora::server::rpc
