#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/texture.hpp"
#include "engine/tasks/task.hpp"

namespace velmora::lobby {

class ClaimRowView;

// The small preview of the store item `itemId` (docs/content-packs.md, "The store's
// previews"): its asset key from the session's store answer (asked for when there is none
// yet), its picture from the preview pack. Null for an item without a picture, or when the
// answer or the picture cannot be had.
engine::Task<std::shared_ptr<engine::Texture>> LoadItemPreviewAsync(std::string itemId);

// Puts the pictures of the items that `rows` reward into their slots, one after the other
// (one store answer and one pack download serve them all); a row whose item changed
// meanwhile keeps its slot empty.
engine::Task<> ShowRewardPicturesAsync(std::vector<ClaimRowView*> rows);

}  // namespace velmora::lobby
