/*
 * Turns an event title into a picture address in one pass over its characters.
 */
#include "protocol/event_art.hpp"

namespace velmora::networking {

std::string EventArtAddress(std::string_view title) {
    std::string key;
    bool gap = false;
    for (const char c : title) {
        const bool digit = c >= '0' && c <= '9';
        const bool lower = c >= 'a' && c <= 'z';
        const bool upper = c >= 'A' && c <= 'Z';
        if (!digit && !lower && !upper) {
            gap = true;
            continue;
        }
        // The underscore waits for the next letter or digit, so none starts or ends the key: " A -
        // b!" gives "a_b".
        if (gap && !key.empty()) key += '_';
        gap = false;
        key += upper ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return key.empty() ? "" : "event/" + key + ".png";
}

}  // namespace velmora::networking
