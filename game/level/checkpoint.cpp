/*
 * Filters entering colliders by tag, then looks upward from the collider's object for the
 * BikeControl and overwrites one of its two point handles.
 */
#include "game/level/checkpoint.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/riding/bike_control.h"

namespace game {

void checkpoint::on_trigger_enter(engine::Collider& other) {
  engine::GameObject& entering = other.game_object();
  if (!entering.compare_tag("PlayerCollider")) return;
  BikeControl* bike = entering.get_component_in_parent<BikeControl>();
  if (!bike) return;
  if (isReposition)
    bike->reposition_point = near_Checkpoint;
  else
    bike->spawn_point = near_Checkpoint;
}

}  // namespace game
