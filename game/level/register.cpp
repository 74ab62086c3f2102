#include "game/level/register.h"

#include "engine/anim/register.h"
#include "engine/core/reflect_impl.h"
#include "game/level/boost_effect.h"
#include "game/level/car_ray_control.h"
#include "game/level/environment_activator.h"
#include "game/level/mesh_combiner.h"
#include "game/level/reset_rigid_positions.h"
#include "game/level/rigid_fall.h"
#include "game/level/rotate_.h"
#include "game/level/traps.h"
#include "game/riding/register.h"

namespace game {

void register_level_components() {
  static const bool once = [] {
    // Courses are made of the riding modules' components and the traps' clip players.
    register_riding_components();
    engine::register_anim_components();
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
    return true;
  }();
  (void)once;
}

}  // namespace game
