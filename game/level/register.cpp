/*
 * Ties the level components' types to the names that scene files use for them. One function holds
 * the whole list, does its work on the first call and returns at once on later ones, so callers
 * need not agree on who registers first.
 */
#include "game/level/register.h"

#include "engine/audio/audio_source.h"
#include "engine/core/reflect_impl.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/level/boost_effect.h"
#include "game/level/car_ray_control.h"
#include "game/level/checkpoint.h"
#include "game/level/environment_activator.h"
#include "game/level/fade_out.h"
#include "game/level/game_manager.h"
#include "game/level/ghost_toggle.h"
#include "game/level/level_panels.h"
#include "game/level/mesh_combiner.h"
#include "game/level/reset_rigid_positions.h"
#include "game/level/rigid_fall.h"
#include "game/level/rotate_.h"
#include "game/level/timer.h"
#include "game/level/traps.h"
#include "game/level/vehicle_kit.h"

namespace game {

void register_level_components() {
  // The lambda runs when control first reaches this static, and another thread arriving meanwhile
  // waits until it has finished. Were it to throw, the static would stay uninitialised and the
  // next call would run the list again from the top.
  static const bool once = [] {
    // The name is written out apart from the type, so renaming a class leaves its scene name
    // alone, while changing the string cuts off scene files that still use the old one.
    engine::register_component<Game_Manager>("Game_Manager");
    engine::register_component<GhostToggle>("GhostToggle");
    engine::register_component<Timer>("Timer");
    engine::register_component<checkpoint>("checkpoint");
    engine::register_component<fade_out>("fade_out");
    engine::register_component<Pause_Panel>("Pause_Panel");
    engine::register_component<playGameStart>("playGameStart");
    engine::register_component<Respawn_panel>("Respawn_panel");
    engine::register_component<Complete_Panel>("Complete_Panel");
    engine::register_component<VehicleSteering>("VehicleSteering");
    engine::register_component<VehicleCameraConfig>("VehicleCameraConfig");
    engine::register_component<rigid_fall>("rigid_fall");
    engine::register_component<reset_rigid_positions>("reset_rigid_positions");
    engine::register_component<rotate_>("rotate_");
    engine::register_component<environment_activator>("environment_activator");
    engine::register_component<boost_effect>("boost_effect");
    engine::register_component<CarRayControl>("CarRayControl");
    engine::register_component<MeshCombiner>("MeshCombiner");
    engine::register_component<DT_01>("DT_01");
    engine::register_component<DT_02>("DT_02");
    engine::register_component<DT_03>("DT_03");
    engine::register_component<DT_04>("DT_04");
    engine::register_component<DT_05>("DT_05");
    engine::register_component<DT_06>("DT_06");
    // The value only gives the static something to be initialised with.
    return true;
  }();
  (void)once;
}

}  // namespace game
