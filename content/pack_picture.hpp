#pragma once

#include <memory>
#include <string>

#include "engine/render/texture.hpp"
#include "engine/tasks/task.hpp"

namespace velmora::content {

// The picture at `address` in the pack `label`, through the current ContentPackAccess. A pack
// that is not on the device is downloaded first in the background (under the network
// policy); while a download of it already runs, this waits for that one instead. Null without
// packs, when the download is refused or fails, or when the pack holds no such picture.
engine::Task<std::shared_ptr<engine::Texture>> LoadPackPictureAsync(std::string label,
                                                                    std::string address);

}  // namespace velmora::content
