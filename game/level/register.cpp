#include "game/level/register.h"

#include "engine/audio/audio_source.h"
#include "engine/core/reflect_impl.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/level/checkpoint.h"
#include "game/level/fade_out.h"
#include "game/level/game_manager.h"
#include "game/level/level_panels.h"
#include "game/level/timer.h"
#include "game/level/vehicle_kit.h"

namespace game {

void register_level_components() {
  static const bool once = [] {
    engine::register_component<Game_Manager>("Game_Manager");
    engine::register_component<Timer>("Timer");
    engine::register_component<checkpoint>("checkpoint");
    engine::register_component<fade_out>("fade_out");
    engine::register_component<Pause_Panel>("Pause_Panel");
    engine::register_component<playGameStart>("playGameStart");
    engine::register_component<Respawn_panel>("Respawn_panel");
    engine::register_component<Complete_Panel>("Complete_Panel");
    engine::register_component<VehicleSteering>("VehicleSteering");
    engine::register_component<VehicleCameraConfig>("VehicleCameraConfig");
    return true;
  }();
  (void)once;
}

}  // namespace game
