#pragma once

#include <exception>
#include <optional>
#include <string>

#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"
#include "lobby/panel.hpp"
#include "lobby/panel_frame.hpp"
#include "lobby/store_item_row_view.hpp"
#include "protocol/store_records.hpp"

namespace velmora::lobby {

// The store panel: the server's catalogue as rows, the wallet, and one action per row that
// buys what is not owned, downloads a remote item's pack (its percentage on the row) and
// equips what can be equipped. Prices, ownership and balances are the server's: the panel
// shows the last StoreResponse it received.
class StorePanelController : public engine::Component, public Panel {
  public:
    static constexpr const char* RowPrefix = "StoreItem_";
    static constexpr const char* SyncFailedKey = "store.sync_failed";
    static constexpr const char* ActionFailedKey = "store.action_failed";

    PanelFrame<StoreItemRowView> frame;
    engine::Text* walletText = nullptr;
    // The distance from one row's top to the next one's; 0 leaves the rows where the
    // template is.
    float rowPitch = 0;

    void Configure(engine::Node* root, engine::Node* content, engine::Node* rowTemplate,
                   engine::Text* wallet, engine::Text* status, LobbyController* owner);

    void Open() override;
    void Close() override;
    engine::Task<> RefreshAsync();
    void Render();
    void ActOnItem(const networking::StoreItemSnapshot& item);
    void SetStatus(engine::LocalText value) { frame.SetStatus(std::move(value)); }
    void ClearStatus() { frame.ClearStatus(); }

    // Shows `state` as if the server had answered it.
    void Show(networking::StoreResponse state);
    const std::optional<networking::StoreResponse>& State() const { return _state; }
    bool Busy() const { return frame.busy; }

    static bool IsEquippable(const std::string& type);
    static bool IsOwned(const networking::InventorySnapshot* inventory,
                        const networking::StoreItemSnapshot* item);
    static bool IsEquipped(const networking::EquippedSnapshot* equipped,
                           const networking::StoreItemSnapshot* item);

  private:
    engine::Task<> OpenAsync();
    engine::Task<> ActOnItemAsync(networking::StoreItemSnapshot item);
    engine::Task<> DownloadPackAsync(const networking::StoreItemSnapshot& item);
    StoreItemRowView* RowOf(const std::string& itemId) const;

    std::optional<networking::StoreResponse> _state;
    std::string _confirming;  // the item whose price was named; empty when none
};

}  // namespace velmora::lobby
