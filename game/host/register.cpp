#include "game/host/register.h"

#include "engine/core/reflect_impl.h"
#include "game/host/reward_node.h"

namespace game {

void register_host_components() {
  static const bool once = [] {
    engine::register_component<RewardNode>("RewardNode");
    return true;
  }();
  (void)once;
}

}  // namespace game
