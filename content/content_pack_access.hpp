#pragma once

#include <memory>
#include <string>

#include "content/content_pack_state.hpp"
#include "engine/event.hpp"
#include "engine/render/texture.hpp"
#include "engine/tasks/task.hpp"

namespace velmora::content {

// What the store and the cosmetics use of the content packs: the pack state, the download
// with its progress, and pictures by address. ContentPackManager implements it and puts
// itself in place when it starts; the store panel and the skin controller reach the packs
// only through this, so their tests can stand in for the packs.
class ContentPackAccess {
  public:
    virtual ~ContentPackAccess() = default;

    // True when the pack is on the device afterwards.
    virtual engine::Task<bool> DownloadAsync(std::string label, bool userInitiated) = 0;
    virtual engine::Task<ContentPackState> GetStateAsync(std::string label) = 0;
    // Null when the picture cannot be loaded.
    virtual engine::Task<std::shared_ptr<engine::Texture>> LoadAssetAsync(std::string address) = 0;
    // True while a download of the pack runs (a second one is refused meanwhile).
    virtual bool IsDownloading(const std::string& /*label*/) const { return false; }

    // (label, fraction from 0 to 1) while a download runs.
    engine::Event<const std::string&, float> ProgressChanged;

    // The packs as the running app offers them; null when nothing offers them.
    static ContentPackAccess* Current();
    // Puts `access` in place (the manager at its start, or a test); null removes it.
    static void Use(ContentPackAccess* access);
};

}  // namespace velmora::content
