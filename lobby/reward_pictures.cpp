/*
 * Finds the preview picture of a rewarded store item and puts it into the claim row that offers
 * it. An item id is first resolved to an asset key through the session's store catalog, and the
 * key then gives the picture's address in the preview pack. An empty asset key means no picture at
 * every step, so a failed store request leaves a slot empty instead of failing the panel.
 */
#include "lobby/reward_pictures.hpp"

#include "content/pack_picture.hpp"
#include "lobby/claim_row_view.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "protocol/store_preview.hpp"
#include "protocol/store_records.hpp"

namespace velmora::lobby {
namespace {

engine::Task<std::string> AssetKeyOf(std::string itemId) {
    networking::QuorviGameService* game = networking::QuorviGameService::Instance();
    if (!game || !game->Session()) co_return "";
    if (!game->LastStore()) {
        try {
            co_await game->GetStoreAsync();
        } catch (const std::exception&) {
            co_return "";
        }
    }
    // Read again after the request, because the pointer tested above was null at that time.
    const networking::StoreResponse* store = game->LastStore();
    if (!store || !store->catalog) co_return "";
    for (const networking::StoreItemSnapshot& item : store->catalog->items) {
        if (item.id == itemId) co_return item.assetKey;
    }
    co_return "";
}

}  // namespace

engine::Task<std::shared_ptr<engine::Texture>> LoadItemPreviewAsync(std::string itemId) {
    if (itemId.empty()) co_return nullptr;
    const std::string assetKey = co_await AssetKeyOf(itemId);
    if (assetKey.empty()) co_return nullptr;
    co_return co_await content::LoadPackPictureAsync(std::string(networking::kStorePreviewLabel),
                                                     networking::StorePreviewAddress(assetKey));
}

engine::Task<> ShowRewardPicturesAsync(std::vector<ClaimRowView*> rows) {
    for (ClaimRowView* row : rows) {
        for (std::size_t i = 0; i < row->RewardItems().size(); ++i) {
            // Copied before the wait, since the row can be bound to another reward while the
            // picture loads; the comparison below then drops the outdated picture.
            const std::string itemId = row->RewardItems()[i];
            if (itemId.empty() || row->ShowsRewardPicture(i)) continue;
            auto picture = co_await LoadItemPreviewAsync(itemId);
            if (row->RewardItems()[i] == itemId) row->ShowRewardPicture(i, std::move(picture));
        }
    }
}

}  // namespace velmora::lobby
