/*
 * Switches on the next stretch when a collider of the bike enters; with no stretch set, nothing
 * happens.
 */
#include "game/level/environment_activator.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace game {

bool is_player_collider(const engine::Collider& c) {
  if (c.compare_tag("Player")) return true;
  // A collider may have no body, so null is tested before the tag.
  const engine::Rigidbody* body = c.attached_rigidbody();
  return body && body->compare_tag("Player");
}

void environment_activator::on_trigger_enter(engine::Collider& other) {
  if (!is_player_collider(other) || !upcoming_objects) return;
  upcoming_objects->set_active(true);
}

}  // namespace game
