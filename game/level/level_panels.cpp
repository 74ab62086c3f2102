#include "game/level/level_panels.h"

#include "game/host/constant.h"

namespace game {

namespace {
// The host's screen codes of the level's dialogues.
constexpr int kPauseScreen = 5;
constexpr int kRidingScreen = 7;
constexpr int kRespawnScreen = 8;
}  // namespace

void Pause_Panel::on_enable() { Constant::instance().changeState(kPauseScreen); }
void playGameStart::on_enable() { Constant::instance().changeState(kRidingScreen); }
void Respawn_panel::on_enable() { Constant::instance().changeState(kRespawnScreen); }

void Complete_Panel::on_enable() {
  // The publisher's free-reward panel (state 6, "FreeReward") is offered here once the reward
  // controller is in the game.
}

}  // namespace game
