#pragma once

#include <string>
#include <string_view>

namespace velmora::networking {

// The content pack of the store's small previews: one picture, 96 pixels on its longer side,
// of every catalogue item that has an asset key, so that the store shows every item's look
// after one small download instead of waiting for every item's pack.
inline constexpr std::string_view kStorePreviewLabel = "store-previews";

// The address of an item's preview in that pack: "preview/" and the item's asset key
// ("preview/pawn/pawn_ember.png"). Apart from the item's own address, so that a picture
// looked up by address is never the small one.
inline std::string StorePreviewAddress(std::string_view assetKey) {
    return "preview/" + std::string(assetKey);
}

}  // namespace velmora::networking
