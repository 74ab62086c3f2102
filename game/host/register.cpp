/*
 * Ties the host component types to the string names under which the engine knows them.
 */
#include "game/host/register.h"

#include "engine/core/reflect_impl.h"
#include "game/host/button_scale_eff.h"
#include "game/host/health.h"
#include "game/host/reward_controller.h"
#include "game/host/reward_node.h"

namespace game {

void register_host_components() {
  // A function-local static is initialised once, even if first calls overlap on several threads,
  // so later calls register nothing again. A new component type needs its line inside this lambda.
  static const bool once = [] {
    engine::register_component<RewardNode>("RewardNode");
    engine::register_component<RewardController>("RewardController");
    engine::register_component<RewardCanvas>("RewardCanvas");
    engine::register_component<RewardPanel>("RewardPanel");
    engine::register_component<Health>("Health");
    engine::register_component<ButtonScaleEff>("ButtonScaleEff");
    engine::register_component<ButtonScaleAnimator>("ButtonScaleAnimator");
    return true;
  }();
  (void)once;
}

}  // namespace game
