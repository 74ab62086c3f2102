#include "game/level/level_panels.h"

#include "game/host/constant.h"
#include "game/host/reward_controller.h"
#include "game/replay/run_tap.h"

namespace game {

namespace {
// The host's screen codes of the level's dialogues.
constexpr int kPauseScreen = 5;
constexpr int kRidingScreen = 7;
constexpr int kRespawnScreen = 8;
constexpr int kCompleteScreen = 6;  // with the publisher's free-reward dialog
}  // namespace

void Pause_Panel::on_enable() { Constant::instance().changeState(kPauseScreen); }
void playGameStart::on_enable() { Constant::instance().changeState(kRidingScreen); }
void Respawn_panel::on_enable() { Constant::instance().changeState(kRespawnScreen); }

void Complete_Panel::on_enable() {
  // A replay's finish offers no reward: the run earned its rewards when it was ridden.
  if (const RunTap* tap = run_tap(); tap && tap->replaying()) return;
  if (RewardController* rewards = RewardController::Instance.get())
    rewards->ChangeThePanelState(kCompleteScreen, "FreeReward");
}

}  // namespace game
