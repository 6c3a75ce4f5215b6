/*
 * Loads a picture in awaited steps: wait out a running download, query the pack's state, fetch the
 * pack if it is missing, then load by address; each step runs only if the one before succeeded.
 */
#include "content/pack_picture.hpp"

#include "content/content_pack_access.hpp"
#include "engine/tasks/awaitables.hpp"

namespace velmora::content {

engine::Task<std::shared_ptr<engine::Texture>> LoadPackPictureAsync(std::string label,
                                                                    std::string address) {
    ContentPackAccess* packs = ContentPackAccess::Current();
    if (!packs || label.empty() || address.empty()) co_return nullptr;
    if (packs->IsDownloading(label)) {
        // Named first: g++ 12 frees a lambda's captures twice in a temporary awaited at once.
        auto finished = engine::WaitUntil([label] {
            const ContentPackAccess* current = ContentPackAccess::Current();
            return !current || !current->IsDownloading(label);
        });
        co_await finished;
        // Read again because the current access may have been replaced or removed while this
        // coroutine was suspended, so the earlier pointer must not be reused.
        packs = ContentPackAccess::Current();
        if (!packs) co_return nullptr;
    }
    const ContentPackState state = co_await packs->GetStateAsync(label);
    if (!state.installed && !co_await packs->DownloadAsync(label, false)) co_return nullptr;
    co_return co_await packs->LoadAssetAsync(address);
}

}  // namespace velmora::content
