// The lobby without a game server: reached by playing offline from a start that could not
// connect, it offers the local starts and answers every online action on its status line,
// until the server answers.
#include "engine/ui/text.hpp"
#include "lobby/lobby_controller.hpp"
#include "networking/services/quorvi_game_service.hpp"

namespace velmora::lobby {

bool LobbyController::ServerUnreachable() const {
    const networking::QuorviGameService* game = networking::QuorviGameService::Instance();
    return game && !game->Initialized();
}

bool LobbyController::RefuseWhileUnreachable() {
    if (!ServerUnreachable()) return false;
    SetStatus(engine::Localized("lobby.status.unreachable"));
    return true;
}

void LobbyController::OpenOnlinePlay() {
    const networking::QuorviGameService* game = networking::QuorviGameService::Instance();
    if (!game || ServerUnreachable()) return;
    if (playerNameText && game->Session()) {
        playerNameText->SetText(engine::Verbatim(game->Session()->Username()));
    }
    SetStatus(engine::Localized("lobby.status.back_online"));
    StartTask(StartupAsync());
}

}  // namespace velmora::lobby
