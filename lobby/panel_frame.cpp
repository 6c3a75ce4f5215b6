/*
 * Turns a caught exception into status text as a copied string, which stays usable after the
 * exception is gone.
 */
#include "lobby/panel_frame.hpp"

#include "engine/localization/localization.hpp"
#include "ui/text_rules.hpp"

namespace velmora::lobby {

std::string PanelFriendly(const std::exception* error) {
    if (!error) return engine::Tr("error.unknown");
    const std::string message = error->what();
    return networking::IsBlank(message) ? engine::Tr("error.unknown") : message;
}

}  // namespace velmora::lobby
