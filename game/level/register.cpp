#include "game/level/register.h"

#include "engine/core/reflect_impl.h"

namespace game {

void register_level_components() {
  static const bool once = [] { return true; }();
  (void)once;
}

}  // namespace game
