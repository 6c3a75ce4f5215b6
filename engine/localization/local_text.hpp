#pragma once

#include <functional>
#include <string>
#include <utility>

#include "engine/localization/localization.hpp"

namespace velmora::engine {

// A text on screen that is made again whenever the selected locale changes: a Text given
// one re-resolves it, so a language switch reaches every visible label at once.
class LocalText {
  public:
    explicit LocalText(std::function<std::string()> make, bool verbatim = false)
        : make_(std::move(make)), verbatim_(verbatim) {}
    std::string Resolve() const { return make_ ? make_() : std::string(); }
    // Data shown as it is (Verbatim): no table text is expected in it.
    bool IsVerbatim() const { return verbatim_; }

  private:
    std::function<std::string()> make_;
    bool verbatim_ = false;
};

// The text of a key with its arguments (copied), as Tr makes it.
template <class... Args>
LocalText Localized(std::string key, Args... args) {
    return LocalText(
        [key = std::move(key), ... args = std::move(args)] { return Tr(key, args...); });
}

// The plural text of a key for a count, as TrCount makes it.
template <class... Args>
LocalText LocalizedCount(std::string key, long long count, Args... args) {
    return LocalText([key = std::move(key), count, ... args = std::move(args)] {
        return TrCount(key, count, args...);
    });
}

// Shown as it is in every locale: a player's name, a room code, a message from the server.
inline LocalText Verbatim(std::string text) {
    return LocalText([text = std::move(text)] { return text; }, true);
}

}  // namespace velmora::engine
