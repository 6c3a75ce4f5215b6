#pragma once

#include <string>
#include <string_view>

namespace velmora::engine {
class KeyValueStore;
}

namespace velmora::settings {

// What this installation has already been shown once (a first-match hint, the offer to
// choose a name), kept in the persisted store as "velmora.seen.<name>" = 1 and flushed when
// marked, so that each notice appears once per installation, across restarts.
class SeenNotices {
  public:
    static constexpr const char* KeyPrefix = "velmora.seen.";

    explicit SeenNotices(engine::KeyValueStore& store) : store_(store) {}

    bool Seen(std::string_view name) const;
    void MarkSeen(std::string_view name);

  private:
    static std::string Key(std::string_view name);

    engine::KeyValueStore& store_;
};

}  // namespace velmora::settings
