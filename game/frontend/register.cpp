#include "game/frontend/register.h"

#include "engine/core/reflect_impl.h"
#include "engine/ui/button.h"
#include "game/frontend/change_motorbike.h"
#include "game/frontend/store_manager.h"

namespace game {

void register_frontend_components() {
  static const bool once = [] {
    engine::register_component<Store_Manager>("Store_Manager");
    engine::register_component<ChangeMotorbike>("ChangeMotorbike");
    return true;
  }();
  (void)once;
}

}  // namespace game
