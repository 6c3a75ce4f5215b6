#include "lobby/panel_frame.hpp"

#include "ui/text_rules.hpp"

namespace velmora::lobby {

std::string PanelFriendly(const std::exception* error) {
    if (!error) return "unknown error";
    const std::string message = error->what();
    return networking::IsBlank(message) ? "unknown error" : message;
}

}  // namespace velmora::lobby
