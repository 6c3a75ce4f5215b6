/*
 * Runs the store from the last StoreResponse received. A refresh, a purchase or an equip replaces
 * `_state`, and Render redraws the wallet and the rows from it. A row's press comes back through
 * ActOnItem, whose task names the price, buys, downloads and equips, in that order and as far as
 * each applies. `_confirming` carries the price question from one press to the next, and
 * `frame.busy` keeps a second action from starting while one runs.
 */
#include "lobby/store_panel_controller.hpp"

#include <algorithm>
#include <stdexcept>

#include "content/content_pack_access.hpp"
#include "engine/scene/node.hpp"
#include "engine/ui/text.hpp"
#include "lobby/lobby_controller.hpp"
#include "lobby/store_texts.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "protocol/item_kinds.hpp"
#include "ui/scoped_busy.hpp"

namespace velmora::lobby {
namespace {

using networking::QuorviGameService;

// Throws instead of returning null; the callers sit inside try blocks, so a missing service ends
// as a message on the status line.
QuorviGameService& RequireGame() {
    QuorviGameService* game = QuorviGameService::Instance();
    if (!game) throw std::logic_error("Quorvi is not ready.");
    return *game;
}

bool Contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

void StorePanelController::Configure(engine::Node* root, engine::Node* content,
                                     engine::Node* rowTemplate, engine::Text* wallet,
                                     engine::Text* status, LobbyController* owner) {
    frame.panel = root;
    frame.contentRoot = content;
    frame.rowTemplate = rowTemplate;
    walletText = wallet;
    frame.statusText = status;
    frame.lobby = owner;
}

void StorePanelController::Open() {
    StartTask(OpenAsync());
}

engine::Task<> StorePanelController::OpenAsync() {
    frame.Show();
    co_await RefreshAsync();
}

// Forgets the named price, so the first press after reopening asks again. An action already
// running is not stopped.
void StorePanelController::Close() {
    _confirming.clear();
    if (frame.lobby) frame.lobby->ShowHome();
}

engine::Task<> StorePanelController::RefreshAsync() {
    try {
        _state = co_await RequireGame().GetStoreAsync();
        Render();
        // Reached only after a successful read. A failed one leaves `_state` and the rows as they
        // were and puts its message here instead.
        ClearStatus();
    } catch (const std::exception& error) {
        SetStatus(engine::Localized(SyncFailedKey, PanelFriendly(&error)));
    }
}

void StorePanelController::Show(networking::StoreResponse state) {
    _state = std::move(state);
    Render();
}

void StorePanelController::Render() {
    if (!_state || !_state->catalog) return;
    // The text keeps its own copy of the wallet, because `_state` may be replaced while the label
    // still holds the text.
    if (walletText)
        walletText->SetText(engine::LocalText(
            [wallet = _state->wallet] { return StoreWalletText(wallet ? &*wallet : nullptr); }));
    const auto* inventory = _state->inventory ? &*_state->inventory : nullptr;
    const auto* equipped = _state->equipped ? &*_state->equipped : nullptr;
    frame.RenderRows(GetEngine(), RowPrefix, _state->catalog->items,
                     [&](StoreItemRowView& row, const networking::StoreItemSnapshot& item) {
                         // An item not on sale keeps its place in the list as a hidden row.
                         row.Bind(this, item.active ? &item : nullptr, IsOwned(inventory, &item),
                                  IsEquipped(equipped, &item));
                         // Has to follow Bind, which would put the ordinary label back. For an
                         // item not on sale Bind has emptied the row, and the question does
                         // nothing.
                         if (item.id == _confirming) row.ShowPriceQuestion();
                     });
    if (rowPitch <= 0) return;
    // Rows run downwards from the top: with a pitch of 134 the third one, i = 2, sits at -268.
    // Hidden rows are counted as well.
    for (std::size_t i = 0; i < frame.rows.size(); ++i) {
        frame.rows[i]->GetNode().Rect().SetAnchoredPosition({0, -rowPitch * static_cast<float>(i)});
    }
}

void StorePanelController::ActOnItem(const networking::StoreItemSnapshot& item) {
    if (frame.busy) return;
    StartTask(ActOnItemAsync(item));
}

// The item is taken by value, since Render rebinds the rows while this runs and would overwrite
// the row's item that the press referred to.
engine::Task<> StorePanelController::ActOnItemAsync(networking::StoreItemSnapshot item) {
    ui::ScopedBusy busy(frame.busy);
    ClearStatus();
    const bool owned = IsOwned(_state && _state->inventory ? &*_state->inventory : nullptr, &item);
    // A price is asked for before it is paid: the first press names it, the second pays.
    if (!owned && item.price > 0 && _confirming != item.id) {
        // One item at a time holds the question: after a press on A and then on B, A asks again.
        // Free items never get here and are claimed with the first press.
        _confirming = item.id;
        Render();
        SetStatus(engine::LocalText([item] {
            return engine::Tr("store.status.confirm", StoreItemName(item),
                              StoreActionFor(item, false, false).label);
        }));
        co_return;
    }
    // Used up before the request goes out, so after a refusal the next press names the price
    // again.
    _confirming.clear();
    try {
        // Each step waits for the one before. If the download fails after a purchase, `_state`
        // already holds the purchase's answer; once that lists the item as owned, the next press
        // skips the payment and goes on with the download.
        if (!owned) _state = co_await RequireGame().PurchaseStoreItemAsync(item.id);
        if (item.remote) co_await DownloadPackAsync(item);
        if (IsEquippable(item.type)) {
            _state = co_await RequireGame().EquipStoreItemAsync(item.id);
            SetStatus(engine::Localized("store.status.equipped", StoreItemName(item)));
        } else {
            // The purchase's answer is the whole store already; an item owned before is read
            // again.
            if (owned) _state = co_await RequireGame().GetStoreAsync();
            SetStatus(engine::Localized("store.status.unlocked", StoreItemName(item)));
        }
        Render();
    } catch (const std::exception& error) {
        SetStatus(engine::Localized(ActionFailedKey, PanelFriendly(&error)));
    }
}

// The row of the item shows the download's percentage while it runs.
engine::Task<> StorePanelController::DownloadPackAsync(const networking::StoreItemSnapshot& item) {
    // `item` is a reference held across waits. That works because ActOnItemAsync, the only caller,
    // keeps the item in its own frame while it awaits this.
    content::ContentPackAccess* packs = content::ContentPackAccess::Current();
    if (!packs) throw std::runtime_error("Content manager is not ready.");
    SetStatus(engine::Localized("store.status.downloading", StoreItemName(item)));
    if (StoreItemRowView* row = RowOf(item.id)) row->ShowDownload(0);
    // Subscribed before the download starts, so that its first reports are not missed.
    engine::EventSubscription<const std::string&, float> progress(
        packs->ProgressChanged, [this, label = item.contentLabel, id = item.id](
                                    const std::string& changed, float fraction) {
            if (changed != label) return;
            // The row is looked up afresh for each report, as a Render in between may have bound
            // it to another item.
            if (StoreItemRowView* row = RowOf(id)) row->ShowDownload(fraction);
        });
    const bool ok = co_await packs->DownloadAsync(item.contentLabel, true);
    // A plain failure becomes an exception, so that ActOnItemAsync goes to its catch and does not
    // equip an item without its pack.
    if (!ok) throw std::runtime_error("Remote pack download failed.");
}

// Tests the row's own active flag, so a row is still found while the panel above it is hidden.
// Null when no visible row holds the item.
StoreItemRowView* StorePanelController::RowOf(const std::string& itemId) const {
    for (StoreItemRowView* row : frame.rows) {
        if (row->Item() && row->Item()->id == itemId && row->GetNode().ActiveSelf()) return row;
    }
    return nullptr;
}

bool StorePanelController::IsEquippable(const std::string& type) {
    return networking::IsEquippableKind(type);
}

// Missing data counts as not owned, and so does a type for which the inventory gives no list.
bool StorePanelController::IsOwned(const networking::InventorySnapshot* inventory,
                                   const networking::StoreItemSnapshot* item) {
    if (!inventory || !item) return false;
    const std::vector<std::string>* ids = networking::OwnedItemsOf(*inventory, item->type);
    return ids && Contains(*ids, item->id);
}

bool StorePanelController::IsEquipped(const networking::EquippedSnapshot* equipped,
                                      const networking::StoreItemSnapshot* item) {
    if (!equipped || !item) return false;
    const std::string* slot = networking::EquippedSlotOf(*equipped, item->type);
    // The test for an empty slot keeps an item with an empty id from passing as equipped.
    return slot && !slot->empty() && *slot == item->id;
}

}  // namespace velmora::lobby
