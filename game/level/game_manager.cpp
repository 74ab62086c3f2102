#include "game/level/game_manager.h"

#include "engine/core/runtime.h"

namespace game {

engine::Handle<Game_Manager> Game_Manager::instance;
bool Game_Manager::isPause = false;
bool Game_Manager::isLevelShow = false;
bool Game_Manager::isLoadingADShow = false;

namespace {
const engine::StaticReset reset_level_statics([] {
  Game_Manager::instance.reset();
  Game_Manager::isPause = false;
  Game_Manager::isLevelShow = false;
  Game_Manager::isLoadingADShow = false;
});
}  // namespace

void Game_Manager::awake() {}
void Game_Manager::on_enable() {}
void Game_Manager::start() {}
void Game_Manager::update() {}
void Pause_Panel::on_enable() {}
void playGameStart::on_enable() {}

}  // namespace game
