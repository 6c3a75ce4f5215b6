/*
 * Reads and writes the marks for one-time notices; MarkSeen asks Seen first, so a repeated mark
 * neither writes nor flushes the store again.
 */
#include "settings/seen_notices.hpp"

#include "engine/store/key_value_store.hpp"

namespace velmora::settings {

std::string SeenNotices::Key(std::string_view name) {
    return KeyPrefix + std::string(name);
}

bool SeenNotices::Seen(std::string_view name) const {
    return store_.GetInt(Key(name)) == 1;
}

void SeenNotices::MarkSeen(std::string_view name) {
    if (Seen(name)) return;
    store_.SetInt(Key(name), 1);
    store_.Flush();
}

}  // namespace velmora::settings
