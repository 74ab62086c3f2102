/*
 * Registers data_utility through a static local, whose initializer runs on the first call only.
 */
#include "game/data/register.h"

#include "engine/core/reflect_impl.h"
#include "game/data/data_utility.h"

namespace game {

void register_data_components() {
  static const bool once = [] {
    engine::register_component<data_utility>("data_utility");
    return true;
  }();
  (void)once;
}

}  // namespace game
