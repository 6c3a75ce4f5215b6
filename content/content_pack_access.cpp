#include "content/content_pack_access.hpp"

#include "engine/engine_local.hpp"

namespace velmora::content {
namespace {

// One per engine, like the services, so that apps side by side in one test keep their own.
engine::EngineLocal<ContentPackAccess> current;

}  // namespace

ContentPackAccess* ContentPackAccess::Current() {
    return current;
}

void ContentPackAccess::Use(ContentPackAccess* access) {
    current = access;
}

}  // namespace velmora::content
