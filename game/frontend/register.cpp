/*
 * Binds each frontend component type to the name that scene files use for it, in one function that
 * has to run before a scene holding these components is read.
 */
#include "game/frontend/register.h"

#include "engine/core/reflect_impl.h"
#include "engine/ui/button.h"
#include "game/frontend/change_motorbike.h"
#include "game/frontend/controls_panel.h"
#include "game/frontend/level_best_time.h"
#include "game/frontend/level_replay.h"
#include "game/frontend/level_screen.h"
#include "game/frontend/level_select_btn.h"
#include "game/frontend/levels_panel.h"
#include "game/frontend/load_level.h"
#include "game/frontend/menu_manager.h"
#include "game/frontend/menu_panel.h"
#include "game/frontend/store_manager.h"

namespace game {

void register_frontend_components() {
  // The initialiser of a function-local static runs on the first call only, so later calls skip
  // the whole block. The strings are data keys: changing one without changing the scene files
  // breaks the link, even though the code still compiles.
  static const bool once = [] {
    engine::register_component<Store_Manager>("Store_Manager");
    engine::register_component<Level_Screen>("Level_Screen");
    engine::register_component<LevelBestTime>("LevelBestTime");
    engine::register_component<LevelReplay>("LevelReplay");
    engine::register_component<LevelsPanel>("LevelsPanel");
    engine::register_component<LevelSelectBtn>("LevelSelectBtn");
    engine::register_component<Load_level>("Load_level");
    engine::register_component<Menu_Manager>("Menu_Manager");
    engine::register_component<menuPanel>("menuPanel");
    engine::register_component<animate_btn>("animate_btn");
    engine::register_component<Quit>("Quit");
    engine::register_component<ChangeMotorbike>("ChangeMotorbike");
    engine::register_component<ControlsPanel>("ControlsPanel");
    return true;
  }();
  (void)once;
}

}  // namespace game
