#pragma once

#include "core/player_color.hpp"
#include "engine/scene/component.hpp"

namespace velmora::lobby {

// The local starts of the lobby: a bot of each strength, two players on one device, and
// practice. Each hands the match scene its context through the persisted store, saves the
// store, and loads "Match".
class LocalStartMenu : public engine::Component {
  public:
    void StartOfflineEasy() { StartOfflineBot(core::BotDifficulty::Easy); }
    void StartOfflineNormal() { StartOfflineBot(core::BotDifficulty::Normal); }
    void StartOfflineHard() { StartOfflineBot(core::BotDifficulty::Hard); }
    void StartOfflineExpert() { StartOfflineBot(core::BotDifficulty::Expert); }
    void StartLocalMultiplayer();
    void StartPractice();
    void StartOfflineBot(core::BotDifficulty difficulty);

  private:
    void SaveAndLoadMatch();
};

}  // namespace velmora::lobby
